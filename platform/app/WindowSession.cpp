#include "platform/app/WindowSession.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>

#include "platform/app/GlWindow.h"
#include "platform/app/StopSignals.h"
#include "platform/app/WindowLoop.h"
#include "platform/app/WindowInput.h"
#ifdef BLADEBLOOM_INSPECTOR
#include "platform/inspector/Inspector.h"
#else
// A build without Dear ImGui has no overlay; the session's pointer to one stays null.
namespace plat {
class Inspector {};
}  // namespace plat
#endif
#include "platform/app/WindowSettings.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace plat {
WindowSession::WindowSession(World& world, const AppOptions& options, std::function<bool(World&)> perFrame)
    : world_(world), options_(options), perFrame_(std::move(perFrame)) {}

std::unique_ptr<WindowSession> WindowSession::open(World& world, const AppOptions& o,
                                                   std::function<bool(World&)> perFrame, std::string& error,
                                                   const WindowTools& tools) {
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
    config.x = settings.x;
    config.y = settings.y;
    config.positioned = settings.positioned;
#ifndef __EMSCRIPTEN__
    // What was remembered may not fit the displays there are now; a size asked for is kept.
    config.fitDisplays = true;
    config.keepSize = o.screenGiven;
#endif
    std::unique_ptr<WindowSession> s(new WindowSession(world, o, std::move(perFrame)));
    s->window_ = GlWindow::create(config, &error);
    if (!s->window_) {
        error = "cannot open the game window (" + error + "); use --headless";
        return nullptr;
    }
    // SDL falls back to its offscreen driver when there is no display: a window nobody can
    // see or play is refused unless that driver was asked for (tests, tools).
    if (std::string(GlWindow::videoDriver()) == "offscreen" && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display found, so the window cannot be shown; use --headless "
                "(with --screenshots DIR to see frames)";
        return nullptr;
    }
    s->renderer_ = std::make_unique<Renderer>();
    s->renderer_->init();
    // Controllers are optional: without the subsystem the game plays by touch, mouse and keys.
    s->controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!s->controllers_) Log::warn(std::string("app: game controllers are not available (") + SDL_GetError() + ")");
    s->input_ = std::make_unique<WindowInput>(world.input());
    s->input_->setButtonTest([&world](glm::vec2 at) {
        UiSystem* ui = world.findSystem<UiSystem>();
        return ui && ui->buttonAt(at);
    });
    Haptics::startControllers();
    s->measure();
    FrameCapture::installWriter(&s->sizes_.drawableW, &s->sizes_.drawableH);
    if (!o.screenshotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotsDir, ec);
    }
    WindowSession* self = s.get();
    world.onRender = [self] { self->render(); };
    s->tools_ = tools;
    const std::string& d = o.debugDraw;
    auto on = [&d](const char* part) { return ("," + d + ",").find("," + std::string(part) + ",") != std::string::npos; };
    DebugDrawSettings& draw = s->debugDraw_.settings;
    draw = {on("nav"), on("links"), on("agents"), on("colliders"), on("triggers"), on("frustum")};
    if (o.inspector && s->setInspectorOpen(true) && !o.select.empty()) {
#ifdef BLADEBLOOM_INSPECTOR
        s->inspector_->select(world.findByName(o.select));
#endif
    }
    s->errorsBefore_ = Log::errorCount();
    s->ticksPerSecond_ = double(SDL_GetPerformanceFrequency());
    s->last_ = SDL_GetPerformanceCounter();
    return s;
}

WindowSession::~WindowSession() {
    // A window refused before its renderer existed started nothing else and has no size
    // worth remembering.
    if (!window_ || !renderer_) return;
    Haptics::stopControllers();
    WindowSettings settings = WindowSettings::load();
    if (!window_->fullscreen()) {
        settings.width = sizes_.windowW;
        settings.height = sizes_.windowH;
        window_->position(settings.x, settings.y);
        settings.positioned = true;
    }
    settings.fullscreen = window_->fullscreen();
    settings.save();
    world_.onRender = nullptr;
    renderer_->setDebugLines(nullptr);
#ifdef BLADEBLOOM_INSPECTOR
    inspector_.reset();  // its GL objects go while the context is there
#endif
    FrameCapture::uninstallWriter();
    reportScreenshots(options_, screenshots_);
    input_.reset();  // closes the controllers it opened, before their subsystem goes
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    renderer_.reset();
    window_.reset();
}

int WindowSession::width() const { return sizes_.drawableW; }
int WindowSession::height() const { return sizes_.drawableH; }

void WindowSession::measure() {
    window_->windowSize(sizes_.windowW, sizes_.windowH);
    window_->drawableSize(sizes_.drawableW, sizes_.drawableH);
    // A minimised window may report 0 × 0; the game's layout divides by the screen size.
    sizes_.windowW = std::max(sizes_.windowW, 1);
    sizes_.windowH = std::max(sizes_.windowH, 1);
    sizes_.drawableW = std::max(sizes_.drawableW, 1);
    sizes_.drawableH = std::max(sizes_.drawableH, 1);
    input_->setSizes(sizes_.windowW, sizes_.windowH, sizes_.drawableW, sizes_.drawableH);
    world_.input().setScreenSize(sizes_.drawableW, sizes_.drawableH);
    Application::setScreenSize(sizes_.drawableW, sizes_.drawableH);
}

bool WindowSession::setInspectorOpen(bool open) {
#ifdef BLADEBLOOM_INSPECTOR
    if (!inspector_ && open) inspector_ = std::make_unique<Inspector>(world_, window_->sdl(), window_->glContext(), debugDraw_.settings);
    if (inspector_) inspector_->setOpen(open);
    return true;
#else
    if (open) Log::info("inspector: this build has none (configured without Dear ImGui)");
    return false;
#endif
}

void WindowSession::render() {
    // With every tool off this is two tests and the renderer skips its debug pass.
    SceneObject* selected = nullptr;
#ifdef BLADEBLOOM_INSPECTOR
    if (inspector_ && inspector_->isOpen()) selected = inspector_->selected();
#endif
    if (debugDraw_.settings.any() || selected) {
        debugDraw_.collect(world_, selected, debugLines_);
        renderer_->setDebugLines(&debugLines_);
    } else {
        renderer_->setDebugLines(nullptr);
    }
    renderer_->draw(world_, sizes_.drawableW, sizes_.drawableH);
#ifdef BLADEBLOOM_INSPECTOR
    if (inspector_) inspector_->draw(sizes_.drawableW, sizes_.drawableH);
#endif
    if (screenshotDue(world_, options_)) requestScreenshot(world_, options_, screenshots_);
}

void WindowSession::idle() {
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, 100);
#endif
}

// DIR/replay-YYYYMMDD-HHMMSS-frameN[-why].bbreplay; one log line either way.
void WindowSession::writeSessionReplay(const char* why) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string name =
        "replay-" + std::string(stamp) + "-frame" + std::to_string(tools_.session->frames()) + why + ".bbreplay";
    const std::string path = (std::filesystem::path(tools_.sessionFolder) / name).string();
    std::string error;
    if (tools_.session->write(path, error))
        Log::info("replay: " + std::to_string(tools_.session->frames()) + " frames written to " + path +
                  " (play it with --replay)");
    else
        Log::warn("replay: " + error);
}

bool WindowSession::step() {
    WindowInput::Actions a;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
#ifdef BLADEBLOOM_INSPECTOR
        // The overlay sees events first; what it takes (a click on a panel, typing) the game never does.
        if (inspector_ && inspector_->handleEvent(e, sizes_.windowW, sizes_.windowH, sizes_.drawableW, sizes_.drawableH))
            continue;
#endif
        input_->handle(e, a);
    }
    if (a.toggleInspector) {
#ifdef BLADEBLOOM_INSPECTOR
        setInspectorOpen(!(inspector_ && inspector_->isOpen()));
#else
        setInspectorOpen(true);
#endif
    }
    // A stop signal ends the run as closing the window does, paused or not.
    if (a.quit || StopSignals::received()) return false;
    if (a.toggleFullscreen) window_->setFullscreen(!window_->fullscreen());
    if (a.resized || a.toggleFullscreen) measure();
    // Focus lost: standing still until it returns; the game hears of it in the first frame
    // after (the focus-lost input event waits in the queue), so play comes back paused.
    if (a.focusLost) {
        paused_ = true;
        input_->releasePointer();
    }
    if (a.focusGained) paused_ = false;
    if (paused_) {
        // Standing still: keep the last frame on screen, wait for the focus to return.
        if (a.exposed || a.resized) {
            renderer_->draw(world_, sizes_.drawableW, sizes_.drawableH);
            window_->swap();
        }
        idle();
        last_ = SDL_GetPerformanceCounter();  // the pause is not a long frame
        return true;
    }
    if (tools_.replay && tools_.replay->done()) return false;
    const uint64_t now = SDL_GetPerformanceCounter();
    const float dt = tools_.replay ? tools_.replay->nextSeconds() : float(double(now - last_) / ticksPerSecond_);
    last_ = now;
    world_.frame(dt);
#ifdef BLADEBLOOM_INSPECTOR
    if (inspector_) inspector_->afterFrame();
#endif
    window_->swap();
    if (++frames_ == 1) StopSignals::logRunning();
    if (tools_.session) {
        if (a.saveReplay) writeSessionReplay("");
        // Only the first error: the recording up to it is what reproduces it.
        if (!errorReplayWritten_ && Log::errorCount() != errorsBefore_) {
            errorReplayWritten_ = true;
            writeSessionReplay("-error");
        }
    }
    if (perFrame_ && !perFrame_(world_)) return false;
    if (options_.frames >= 0 && frames_ >= options_.frames) return false;
    if (!options_.untilScene.empty() && world_.scenes().activeName() == options_.untilScene) return false;
    return !Application::quitRequested();
}

}  // namespace plat
