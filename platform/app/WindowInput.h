#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <glm/vec2.hpp>

#include "platform/input/InputState.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace plat {

// Turns SDL events into the game's input: the left mouse button and the first finger both
// drive the one primary pointer (whichever went down first owns it until it lifts), keys the
// game knows are queued as held from down to up, game controllers (opened as they are
// plugged in, closed as they go) give their buttons as keys and their left stick through
// the dead zone, and window events come back as actions for the loop. A finger that comes
// down while the pointer is held, or on a button, becomes the button-only touch: it presses
// HUD buttons and cards but never moves the joystick or attacks (one at a time; further
// fingers are ignored). Positions become screen pixels of the drawable, origin bottom left.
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
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void handle(const SDL_Event& event, Actions& actions);
    // Whether a screen point (pixels, origin bottom left) is on a button; unset: never.
    void setButtonTest(std::function<bool(glm::vec2)> onButton) { onButton_ = std::move(onButton); }
    // Lifts a held pointer and touch and lets go of every held key and button (focus lost
    // mid-drag: the joystick and the hero must not stay held).
    void releasePointer();
    size_t controllerCount() const { return pads_.size(); }
    bool pointerHeld() const { return owner_ != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    struct Pad {
        SDL_GameController* handle = nullptr;  // null for a pad this object did not open
        glm::vec2 stick{0};                    // raw left stick, y up, before the dead zone
        bool trigger = false;                  // right trigger counted as held
    };
    void openController(int deviceIndex);
    void closeController(int32_t instanceId);
    void padAxis(int32_t instanceId, uint8_t axis, int16_t value);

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
    std::map<int32_t, Pad> pads_;  // by SDL joystick instance id
};

}  // namespace plat
