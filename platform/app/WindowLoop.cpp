/*
 * Runs a world to its end, either in a visible window or headless with frames saved as PNGs. The
 * windowed run hands everything to a session and only repeats its step until that reports the end.
 * The headless run builds a hidden window and a renderer itself, then hooks drawing into the
 * world's render callback, so the simulation loop decides when a frame may be drawn. Both return 2
 * when their setup fails and 0 after a run.
 */
#include "platform/app/WindowLoop.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/app/GlWindow.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/app/WindowSession.h"
#include "platform/world/World.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/ScreenCapture.h"

namespace plat {

bool screenshotDue(const World& world, const AppOptions& o) {
    // An interval of zero or less falls back to 60, which also keeps the modulo from dividing by
    // zero. With 60, frames 0, 60 and 120 are due.
    return !o.screenshotsDir.empty() && world.clock().frameCount % uint64_t(o.every > 0 ? o.every : 60) == 0;
}

// A failed write is logged by the writer with its path.
void requestScreenshot(const World& world, const AppOptions& o, int& written) {
    char name[32];
    // Six-digit padding keeps names in frame order when sorted: frame 120 gives frame_000120.png.
    // Even a 20-digit count needs 31 bytes with the terminator, so it fits.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(world.clock().frameCount));
    const std::string path = (std::filesystem::path(o.screenshotsDir) / name).string();
    // The callback keeps a reference to the caller's counter, so that counter must outlive the
    // pending request.
    ScreenCapture::request(path, [&written](bool ok, const std::string&) { written += ok ? 1 : 0; });
}

void reportScreenshots(const AppOptions& o, int written) {
    if (!o.screenshotsDir.empty()) Log::info("app: " + std::to_string(written) + " screenshots in " + o.screenshotsDir);
}

int runWindow(World& world, const AppOptions& o, const std::function<bool(World&)>& perFrame,
              const WindowTools& tools) {
    std::string error;
    std::unique_ptr<WindowSession> session = WindowSession::open(world, o, perFrame, error, tools);
    if (!session) {
        std::cerr << "bladebloom: " << error << "\n";
        return 2;
    }
    while (session->step()) {
    }
    return 0;
}

int runHeadlessWithScreenshots(World& world, const AppOptions& o, const std::function<bool(World&)>& perFrame,
                               ReplayPlayer* replay) {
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
        // A capture requested elsewhere also needs a drawn frame, even between due ones.
        if (!due && ScreenCapture::pending() == 0) return;
        renderer.draw(world, width, height);
        if (due) requestScreenshot(world, o, screenshots);
    };
    runHeadless(world, o, perFrame, replay);
    reportScreenshots(o, screenshots);
    // The callback refers to locals of this function, so it must be gone before they are.
    world.onRender = nullptr;
    FrameCapture::uninstallWriter();
    return 0;
}

}  // namespace plat
