/*
 * Steps the world frame by frame, testing the limit, stop signal, target scene and replay end
 * before a frame, and a quit request and the callback after it.
 */
#include "platform/app/HeadlessLoop.h"

#include "platform/app/StopSignals.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/world/World.h"

namespace plat {

int64_t runHeadless(World& world, const AppOptions& options,
                    const std::function<bool(World&)>& perFrame, ReplayPlayer* replay) {
    int64_t frames = 0;
    while (options.frames < 0 || frames < options.frames) {
        if (StopSignals::received()) break;
        if (!options.untilScene.empty() && world.scenes().activeName() == options.untilScene) break;
        if (replay && replay->done()) break;
        world.frame(replay ? replay->nextSeconds() : options.dt);
        if (++frames == 1) StopSignals::logRunning();
        // The frame that asked to quit is counted, but perFrame does not run for it.
        if (Application::quitRequested()) break;
        if (perFrame && !perFrame(world)) break;
    }
    return frames;
}

}  // namespace plat
