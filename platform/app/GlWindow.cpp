#include "platform/app/GlWindow.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
    std::unique_ptr<GlWindow> w(new GlWindow);
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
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
    return w;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void GlWindow::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GlWindow::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

const char* GlWindow::videoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace plat
