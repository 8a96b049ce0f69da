#include "platform/app/WindowLoop.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/app/GlWindow.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/app/WindowInput.h"
#include "platform/app/WindowSettings.h"
#include "platform/world/World.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/ScreenCapture.h"

namespace plat {
namespace {

struct Sizes {
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
};

Sizes measure(const GlWindow& w) {
    Sizes s;
    w.windowSize(s.windowW, s.windowH);
    w.drawableSize(s.drawableW, s.drawableH);
    // A minimised window may report 0 × 0; the game's layout divides by the screen size.
    s.windowW = std::max(s.windowW, 1);
    s.windowH = std::max(s.windowH, 1);
    s.drawableW = std::max(s.drawableW, 1);
    s.drawableH = std::max(s.drawableH, 1);
    return s;
}

void applySizes(World& world, WindowInput& input, const Sizes& s) {
    input.setSizes(s.windowW, s.windowH, s.drawableW, s.drawableH);
    world.input().setScreenSize(s.drawableW, s.drawableH);
    Application::setScreenSize(s.drawableW, s.drawableH);
}

// --screenshots DIR --every K: this frame is one to keep.
bool screenshotDue(const World& world, const AppOptions& o) {
    return !o.screenshotsDir.empty() && world.clock().frameCount % uint64_t(o.every > 0 ? o.every : 60) == 0;
}

// Asks for this frame as DIR/frame_NNNNNN.png, written at the end of the frame; counts the
// ones written (a failure is logged by the writer with its path).
void requestScreenshot(const World& world, const AppOptions& o, int& written) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(world.clock().frameCount));
    const std::string path = (std::filesystem::path(o.screenshotsDir) / name).string();
    ScreenCapture::request(path, [&written](bool ok, const std::string&) { written += ok ? 1 : 0; });
}

void reportScreenshots(const AppOptions& o, int written) {
    if (!o.screenshotsDir.empty()) Log::info("app: " + std::to_string(written) + " screenshots in " + o.screenshotsDir);
}

bool shouldStop(World& world, const AppOptions& o, int64_t frames) {
    if (o.frames >= 0 && frames >= o.frames) return true;
    if (!o.untilScene.empty() && world.scenes().activeName() == o.untilScene) return true;
    return Application::quitRequested();
}

}  // namespace

int runWindow(World& world, const AppOptions& o, const std::function<bool(World&)>& perFrame) {
    WindowSettings settings = WindowSettings::load();
    if (o.screenGiven) {
        settings.width = o.screenWidth;
        settings.height = o.screenHeight;
    }
    if (o.fullscreen) settings.fullscreen = true;

    // Touches arrive as finger events only; the mouse stays a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    GlWindow::Config config;
    config.width = settings.width;
    config.height = settings.height;
    config.fullscreen = settings.fullscreen;
    std::string error;
    std::unique_ptr<GlWindow> window = GlWindow::create(config, &error);
    if (!window) {
        std::cerr << "bladebloom: cannot open the game window (" << error << "); use --headless\n";
        return 2;
    }
    // SDL falls back to its offscreen driver when there is no display: a window nobody can
    // see or play is refused unless that driver was asked for (tests, tools).
    if (std::string(GlWindow::videoDriver()) == "offscreen" && !std::getenv("SDL_VIDEODRIVER")) {
        std::cerr << "bladebloom: no display found, so the window cannot be shown; use --headless "
                     "(with --screenshots DIR to see frames)\n";
        return 2;
    }
    Renderer renderer;
    renderer.init();

    // Controllers are optional: without the subsystem the game plays by touch, mouse and keys.
    // Declared before the input, so the controllers it opened are closed first.
    struct ControllerSubsystem {
        bool on = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        ~ControllerSubsystem() {
            if (on) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    } controllers;
    if (!controllers.on) Log::warn(std::string("app: game controllers are not available (") + SDL_GetError() + ")");
    WindowInput input(world.input());
    Sizes sizes = measure(*window);
    applySizes(world, input, sizes);
    FrameCapture::installWriter(&sizes.drawableW, &sizes.drawableH);
    if (!o.screenshotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotsDir, ec);
    }
    int screenshots = 0;
    world.onRender = [&] {
        renderer.draw(world, sizes.drawableW, sizes.drawableH);
        if (screenshotDue(world, o)) requestScreenshot(world, o, screenshots);
    };

    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    bool paused = false;
    int64_t frames = 0;
    for (;;) {
        WindowInput::Actions a;
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.handle(e, a);
        if (a.quit) break;
        if (a.toggleFullscreen) window->setFullscreen(!window->fullscreen());
        if (a.resized || a.toggleFullscreen) {
            sizes = measure(*window);
            applySizes(world, input, sizes);
        }
        // Focus lost: the loop stands still until it returns; the game hears of it in the
        // first frame after (the focus-lost input event waits in the queue), so play comes
        // back paused rather than running.
        if (a.focusLost) {
            paused = true;
            input.releasePointer();
        }
        if (a.focusGained) paused = false;
        if (paused) {
            // Standing still: keep the last frame on screen, wait for the focus to return.
            if (a.exposed || a.resized) {
                renderer.draw(world, sizes.drawableW, sizes.drawableH);
                window->swap();
            }
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();  // the pause is not a long frame
            continue;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        const float dt = float(double(now - last) / ticksPerSecond);
        last = now;
        world.frame(dt);
        window->swap();
        ++frames;
        if (perFrame && !perFrame(world)) break;
        if (shouldStop(world, o, frames)) break;
    }

    if (!window->fullscreen()) {
        settings.width = sizes.windowW;
        settings.height = sizes.windowH;
    }
    settings.fullscreen = window->fullscreen();
    settings.save();
    world.onRender = nullptr;
    FrameCapture::uninstallWriter();
    reportScreenshots(o, screenshots);
    return 0;
}

int runHeadlessWithScreenshots(World& world, const AppOptions& o, const std::function<bool(World&)>& perFrame) {
    // Without a display this is SDL's offscreen driver; a chosen SDL_VIDEODRIVER is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    GlWindow::Config config;
    config.width = o.screenWidth;
    config.height = o.screenHeight;
    config.visible = false;
    config.resizable = false;
    config.vsync = false;
    std::string error;
    std::unique_ptr<GlWindow> window = GlWindow::create(config, &error);
    if (!window) {
        std::cerr << "bladebloom: cannot render screenshots (" << error << ")\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.screenshotsDir, ec);
    Renderer renderer;
    if (!renderer.init()) {
        std::cerr << "bladebloom: cannot render screenshots (the renderer does not start; see the log)\n";
        return 2;
    }
    int width = 0, height = 0;
    window->drawableSize(width, height);
    world.input().setScreenSize(width, height);
    Application::setScreenSize(width, height);
    FrameCapture::installWriter(&width, &height);
    // Drawing costs time on a software renderer, so only frames that are captured are drawn.
    int screenshots = 0;
    world.onRender = [&] {
        const bool due = screenshotDue(world, o);
        if (!due && ScreenCapture::pending() == 0) return;
        renderer.draw(world, width, height);
        if (due) requestScreenshot(world, o, screenshots);
    };
    runHeadless(world, o, perFrame);
    reportScreenshots(o, screenshots);
    world.onRender = nullptr;
    FrameCapture::uninstallWriter();
    return 0;
}

}  // namespace plat
