#pragma once
#include <cstdint>
#include <memory>
#include <string>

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
    void swap();
    bool fullscreen() const;
    void setFullscreen(bool on);
    uint32_t id() const;
    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }  // the SDL_GLContext
    // "x11", "wayland", "offscreen", ...
    static const char* videoDriver();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace plat
