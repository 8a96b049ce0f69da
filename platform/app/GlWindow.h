#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/WindowPlacement.h"

struct SDL_Window;

namespace plat {

// An SDL2 window with a current OpenGL 3.3 core context (through libepoxy). Hidden windows
// serve offscreen rendering: with no display SDL's "offscreen" driver still gives a GL
// context (llvmpipe). Sizes are in window points; drawable sizes in framebuffer pixels,
// which differ on high-DPI screens.
class GlWindow {
public:
    struct Config {
        std::string title = "Bladebloom";
        int width = 540, height = 960;  // points [Limit: > 0]
        int x = 0, y = 0;               // top left of the inside, desktop points, when `positioned`
        bool positioned = false;        // false: centred
        // Moved, and unless `keepSize` shrunk, so that all of it is on a display's usable area
        // (WindowPlacement::fit), borders included once the window manager has drawn them.
        bool fitDisplays = false;
        bool keepSize = false;
        bool visible = true;
        bool resizable = true;
        bool fullscreen = false;
        bool vsync = true;
    };

    // Null, with the reason in `error`, when there is no video driver or no GL 3.3 context.
    static std::unique_ptr<GlWindow> create(const Config& config, std::string* error = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Shows the frame; returns once the frame before it has been drawn.
    void swap();
    // Top left of the inside, desktop points.
    void position(int& x, int& y) const;
    // Full screen covers the window's display: through the window manager where there is one,
    // else (Desktop::managesFullscreen) by the window itself, borderless at the display's
    // size. Leaving it gives back the size and place the window had before.
    bool fullscreen() const;
    void setFullscreen(bool on);
    uint32_t id() const;
    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }  // the SDL_GLContext
    // "x11", "wayland", "offscreen", ...
    static const char* videoDriver();

private:
    GlWindow() = default;
    WindowPlace place() const;
    void cover();
    void fitBorders(const Config& config);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
#ifndef __EMSCRIPTEN__
    void* frameDone_ = nullptr;  // GLsync: the last swapped frame is drawn
#endif
    bool managed_ = true;     // the window manager carries out full screen
    bool covering_ = false;   // full screen by covering the display ourselves
    WindowPlace windowed_;    // the place to come back to from full screen
};

}  // namespace plat
