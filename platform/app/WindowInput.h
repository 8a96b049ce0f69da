#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "platform/input/InputState.h"

union SDL_Event;

namespace plat {

// Turns SDL events into the game's input: the left mouse button and the first finger both
// drive the one primary pointer (whichever went down first owns it until it lifts; other
// fingers are ignored), keys the game knows are queued, and window events come back as
// actions for the loop. Positions become screen pixels of the drawable, origin bottom left.
class WindowInput {
public:
    struct Actions {
        bool quit = false;
        bool toggleFullscreen = false;  // F11 or Alt+Enter
        bool focusLost = false;
        bool focusGained = false;
        bool resized = false;
        bool exposed = false;
        bool saveReplay = false;  // F2: write the session's recording
        bool toggleInspector = false;  // F1
    };

    explicit WindowInput(InputState& input) : input_(input) {}

    // Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void handle(const SDL_Event& event, Actions& actions);
    // Lifts a held pointer (focus lost mid-drag: the joystick must not stay held).
    void releasePointer();
    bool pointerHeld() const { return owner_ != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    glm::vec2 fromWindow(float x, float y) const;
    glm::vec2 fromNormalised(float x, float y) const;

    InputState& input_;
    Owner owner_ = Owner::None;
    int64_t finger_ = 0;
    glm::vec2 last_{0};
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
};

}  // namespace plat
