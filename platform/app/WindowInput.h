#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>

#include "platform/input/InputState.h"

union SDL_Event;

namespace plat {

// Turns SDL events into the game's input: the left mouse button and the first finger both
// drive the one primary pointer (whichever went down first owns it until it lifts), keys the
// game knows are queued, and window events come back as actions for the loop. A finger that
// comes down while the pointer is held, or on a button, becomes the button-only touch: it
// presses HUD buttons and cards but never moves the joystick or attacks (one at a time;
// further fingers are ignored). Positions become screen pixels of the drawable, origin
// bottom left.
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
    // Whether a screen point (pixels, origin bottom left) is on a button; unset: never.
    void setButtonTest(std::function<bool(glm::vec2)> onButton) { onButton_ = std::move(onButton); }
    // Lifts a held pointer and touch (focus lost mid-drag: the joystick must not stay held).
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
    bool buttonTouch_ = false;
    int64_t buttonFinger_ = 0;
    glm::vec2 buttonLast_{0};
    std::function<bool(glm::vec2)> onButton_;
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
};

}  // namespace plat
