#include "platform/app/HeadlessLoop.h"

#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"

namespace plat {

int64_t runHeadless(World& world, const AppOptions& options,
                    const std::function<bool(World&)>& perFrame) {
    int64_t frames = 0;
    while (options.frames < 0 || frames < options.frames) {
        if (!options.untilScene.empty() && world.scenes().activeName() == options.untilScene) break;
        world.frame(options.dt);
        ++frames;
        if (Application::quitRequested()) break;
        if (perFrame && !perFrame(world)) break;
    }
    return frames;
}

}  // namespace plat
