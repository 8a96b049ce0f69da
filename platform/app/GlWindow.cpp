#include "platform/app/GlWindow.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/Desktop.h"
#include "platform/app/WindowSettings.h"
#include "platform/render/Gl.h"

namespace plat {

std::unique_ptr<GlWindow> GlWindow::create(const Config& config, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<GlWindow> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
#ifdef __EMSCRIPTEN__
    // Under node (the wasm tests, headless runs) there is no page: SDL's browser video driver
    // would reach for the page's globals and end the program instead of failing.
    if (EM_ASM_INT({ return typeof document === 'undefined' ? 1 : 0; })) {
        if (error) *error = "no window: this run has no page to draw on";
        return nullptr;
    }
#endif
    // Every window shares one video subsystem; each window holds one reference to it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video driver");
#ifdef __EMSCRIPTEN__
    // WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowPlace place{config.x, config.y, config.width, config.height, config.positioned};
    if (config.fitDisplays)
        place = WindowPlacement::fit(place, Desktop::usableAreas(), {}, config.keepSize, WindowSettings::kMinEdge,
                                     WindowSettings::kDefaultWidth, WindowSettings::kDefaultHeight);
    std::unique_ptr<GlWindow> w(new GlWindow);
    w->windowed_ = place;
    w->window_ = SDL_CreateWindow(config.title.c_str(), place.positioned ? place.x : int(SDL_WINDOWPOS_CENTERED),
                                  place.positioned ? place.y : int(SDL_WINDOWPOS_CENTERED), place.width,
                                  place.height, flags);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open a window");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("no OpenGL 3.3 core context");
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        if (error) *error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
#endif
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Late swaps tear rather than halve the frame rate where adaptive sync exists.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    w->managed_ = Desktop::managesFullscreen(w->window_);
    if (config.fullscreen && !w->managed_) {
        // SDL believes the window covers the display; nobody made it so.
        SDL_SetWindowFullscreen(w->window_, 0);
        SDL_SetWindowSize(w->window_, place.width, place.height);
        w->cover();
    }
    if (config.fitDisplays && !w->fullscreen()) w->fitBorders(config);
    return w;
}

WindowPlace GlWindow::place() const {
    WindowPlace p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    p.positioned = true;
    return p;
}

// The title bar and edges are known once the window manager has framed the window: a window
// that fitted the display without them may not with them.
void GlWindow::fitBorders(const Config& config) {
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) return;
    if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return;
    const WindowPlace now = place();
    const WindowPlace fitted =
        WindowPlacement::fit(now, Desktop::usableAreas(), b, config.keepSize, WindowSettings::kMinEdge,
                             WindowSettings::kDefaultWidth, WindowSettings::kDefaultHeight);
    if (fitted.width != now.width || fitted.height != now.height) SDL_SetWindowSize(window_, fitted.width, fitted.height);
    if (fitted.x != now.x || fitted.y != now.y) SDL_SetWindowPosition(window_, fitted.x, fitted.y);
    windowed_ = fitted;
}

void GlWindow::cover() {
    DesktopRect d;
    if (!Desktop::displayArea(window_, d)) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, d.x, d.y);
    SDL_SetWindowSize(window_, d.width, d.height);
    SDL_RaiseWindow(window_);
    covering_ = true;
}

GlWindow::~GlWindow() {
#ifndef __EMSCRIPTEN__
    if (frameDone_) glDeleteSync(static_cast<GLsync>(frameDone_));
#endif
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void GlWindow::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
#ifndef __EMSCRIPTEN__
    // At most one frame queued behind the one being drawn. Without a vsync wait (the offscreen
    // driver, swap interval 0) nothing else holds the game back, and a software GL driver
    // keeps the binned triangles of every frame queued: on a busy host, where its raster
    // threads fall behind, that grew a window run by 30 MiB and more. The browser paces
    // frames itself (and WebGL has no blocking wait). Bounded, so a lost context never hangs.
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameDone_) {
        constexpr GLuint64 kLongestWaitNs = 250'000'000;
        glClientWaitSync(static_cast<GLsync>(frameDone_), GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNs);
        glDeleteSync(static_cast<GLsync>(frameDone_));
    }
    frameDone_ = done;
#endif
}

void GlWindow::position(int& x, int& y) const { SDL_GetWindowPosition(window_, &x, &y); }

bool GlWindow::fullscreen() const {
    return covering_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GlWindow::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        windowed_ = place();
        if (managed_)
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        else
            cover();
        return;
    }
    if (covering_) {
        covering_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    // Some drivers leave the window at the display's size when full screen ends.
    const WindowPlace now = place();
    if (now.width != windowed_.width || now.height != windowed_.height)
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    if (windowed_.positioned && (now.x != windowed_.x || now.y != windowed_.y))
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

const char* GlWindow::videoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace plat
