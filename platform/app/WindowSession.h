#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/WindowTools.h"
#include "platform/render/DebugLines.h"
#include "platform/render/WorldDebugDraw.h"

namespace plat {

class GlWindow;
class Inspector;
class Renderer;
class WindowInput;
class World;

// A game being played in a window: the window, its renderer, the input it feeds and the frame
// clock, kept on the heap so that one frame at a time can be asked for. The desktop calls
// step() in a loop (runWindow); the browser calls it from its animation-frame callback, which
// returns to the page between frames, so nothing of a frame may live on the caller's stack.
class WindowSession {
public:
    // Null when no window with a GL context can be opened or there is no display; the reason
    // goes to `error` (for stderr).
    // `tools`: a replay to play, the session recording to keep (WindowTools).
    static std::unique_ptr<WindowSession> open(World& world, const AppOptions& options,
                                               std::function<bool(World&)> perFrame,
                                               std::string& error, const WindowTools& tools = {});
    // Saves the window's size and full-screen state and hands the world back without renderer.
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Handles this frame's events and plays one frame (or stands still while the window has
    // no focus). False once the run is over: the window closed, the game quit, a stop signal
    // came (StopSignals), perFrame said stop, or the options' frame count or until-scene was
    // reached.
    bool step();
    // Drawable size in pixels, as the world sees it.
    int width() const;
    int height() const;
    // The F1 overlay: opened and closed as the key does. False when this build has none.
    bool setInspectorOpen(bool open);
    Inspector* inspector() const { return inspector_.get(); }  // null until first opened

private:
    struct Sizes {
        int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    };
    WindowSession(World& world, const AppOptions& options, std::function<bool(World&)> perFrame);
    void measure();
    void render();
    // Waits for an event while standing still (desktop); the browser never blocks.
    void idle();
    // Writes the session recording to the tools' folder; `why` ends the file name.
    void writeSessionReplay(const char* why);

    World& world_;
    AppOptions options_;
    std::function<bool(World&)> perFrame_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowInput> input_;
    Sizes sizes_;
    double ticksPerSecond_ = 1;
    uint64_t last_ = 0;
    bool paused_ = false;
    bool controllers_ = false;  // SDL's game controller subsystem is up
    int64_t frames_ = 0;
    int screenshots_ = 0;
    WindowTools tools_;
    std::unique_ptr<Inspector> inspector_;  // made on first F1
    WorldDebugDraw debugDraw_;
    DebugLines debugLines_;
    uint64_t errorsBefore_ = 0;  // error lines logged before the session opened
    bool errorReplayWritten_ = false;
};

}  // namespace plat
