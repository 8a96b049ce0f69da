#include "platform/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>

#include "platform/app/AudioPacing.h"
#include "platform/app/WindowSession.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Haptics.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#include "platform/world/World.h"

// In page_library.js: keeps dynCall, which SDL's audio calls back through, in the build.
extern "C" void bladebloom_keep_dyncall();

namespace plat {
namespace {

struct Game {
    World world;
    std::unique_ptr<AudioPacing> audio;
    std::unique_ptr<WindowSession> session;
};

Game* running = nullptr;

EM_JS(void, tellPageTheGameEnded, (), {
    if (Module["bladebloomEnded"]) Module["bladebloomEnded"]();
});

void frame(void*) {
    if (running->session->step()) return;
    emscripten_cancel_main_loop();
    delete running;
    running = nullptr;
    Prefs::flush();
    Prefs::close();
    PlatformSettings::close();
    tellPageTheGameEnded();
}

}  // namespace

int BrowserLoop::start(const AppOptions& o) {
    bladebloom_keep_dyncall();
    running = new Game;
    Game& g = *running;
    g.world.input().setScreenSize(o.screenWidth, o.screenHeight);
    g.audio = std::make_unique<AudioPacing>(g.world, true, 0.f);
    std::string error;
    if (!g.world.scenes().loadNow(o.scene, &error)) {
        std::cerr << "bladebloom: " << error << "\n";
        return 2;
    }
    g.session = WindowSession::open(g.world, o, {}, error);
    if (!g.session) {
        std::cerr << "bladebloom: " << error << "\n";
        return 2;
    }
    // The heavy-impact pulse as a short vibration (phones that have one; the game only asks
    // when its vibration toggle is on).
    Haptics::setRumble([] {
        int pattern[] = {40, 30, 25};
        emscripten_vibrate_pattern(pattern, 3);
    });
    // Rendered at the browser's own pace; throws out of main to hand the loop over.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
    return 0;
}

}  // namespace plat
