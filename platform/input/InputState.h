#pragma once
#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace plat {

// Keys and controller buttons the game reads. Keyboard keys keep SDL's key names
// ("W", "Up", "Space", "Escape", "Return", "1"); controller buttons are named "PadA",
// "PadB", "PadStart", "PadUp" … "PadRight" and "PadRightTrigger" (the trigger counts as a
// button once pulled past half way).
enum class Key {
    P, K, R, L, I, Escape, F11, Return, Space, Alt,
    W, A, S, D, J, Up, Down, Left, Right, Tab, Shift, Num1, Num2, Num3,
    PadA, PadB, PadStart, PadUp, PadDown, PadLeft, PadRight, PadRightTrigger,
    Count
};
// "P", "Escape", "F11", ... → the key; Key::Count when unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

// The stick value with a radial dead zone: lengths up to `deadZone` read as 0, the rest of
// the range is stretched back to [0, 1] so a small push past the dead zone is a slow walk.
// [Limit: 0 <= deadZone < 1]; a raw length above 1 (square gates) is limited to 1.
glm::vec2 applyDeadZone(glm::vec2 raw, float deadZone);

// One raw event as the window, a script or a tool queued it, before the frame reads it.
struct InputEvent {
    // Touch kinds are the button-only touch (see InputState::queueButtonTouchDown).
    enum class Kind : uint8_t {
        PointerDown, PointerMove, PointerUp, Key, TouchDown, TouchMove, TouchUp,
        KeyDown, KeyUp, Stick, FocusLost
    };
    Kind kind;
    glm::vec2 pos;  // screen pixels, origin bottom left (pointer kinds); the stick's value (Stick)
    Key key;        // Key::Count unless kind is Key, KeyDown or KeyUp
};

class InputState;

// Sees every frame's raw events at the start of the frame, before they are applied, and may
// change them: a replay recorder copies them, a replay player puts the recorded ones in their
// place. One tap at a time; none costs nothing.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void beforeFrame(InputState& input, std::vector<InputEvent>& events) = 0;
};

// Pointer, keys and the controller as game code sees them in one frame. The window or a
// script queues raw events; beginFrame turns them into this frame's pressed / held /
// released state. Screen pixels have their origin at the bottom left.
//
// Besides the raw state it offers the two things the hero is played with when no finger is
// used: `steer()`, a stick in [-1, 1]² from WASD / the arrow keys (a full push, diagonals
// normalised) or the controller's left stick, and the action press (Space, J, the
// controller's A or right trigger), which is held to charge and released to swing as the
// finger's press is.
class InputState {
public:
    // The running world's input (the world sets it for its lifetime; one world at a time).
    static const InputState& current();
    static void setCurrent(InputState* state);
    static constexpr float kStickDeadZone = 0.2f;  // fraction of the stick's travel

    void queuePointerDown(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerDown, pos, Key::Count}); }
    void queuePointerMove(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerMove, pos, Key::Count}); }
    void queuePointerUp(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerUp, pos, Key::Count}); }
    void queuePointerUp() { events_.push_back({InputEvent::Kind::PointerUp, position_, Key::Count}); }
    // A press in the next frame: pressed that frame, never held (developer keys, scripts).
    void queueKey(Key k) { events_.push_back({InputEvent::Kind::Key, {}, k}); }
    // A touch that only presses buttons: a second finger while the first holds the joystick,
    // or a finger that came down on a button. Game code never sees it; the UI does.
    void queueButtonTouchDown(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchDown, pos, Key::Count}); }
    void queueButtonTouchMove(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchMove, pos, Key::Count}); }
    void queueButtonTouchUp(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchUp, pos, Key::Count}); }
    // A key or button going down / up; held in between.
    void queueKeyDown(Key k) { events_.push_back({InputEvent::Kind::KeyDown, {}, k}); }
    void queueKeyUp(Key k) { events_.push_back({InputEvent::Kind::KeyUp, {}, k}); }
    // The controller's left stick, already through applyDeadZone; (0, 0) when centred or
    // unplugged.
    void queueStick(glm::vec2 value) { events_.push_back({InputEvent::Kind::Stick, value, Key::Count}); }
    // The window lost the focus or was minimised: focusLost() reads true for one frame.
    void queueFocusLost() { events_.push_back({InputEvent::Kind::FocusLost, {}, Key::Count}); }
    // Lets go of every held key and button (the focus went elsewhere: the key-up events
    // go there too).
    void queueReleaseAll();
    void setScreenSize(int w, int h) { width_ = w; height_ = h; }

    // The tap sees each frame's events from the next beginFrame on; null removes it.
    void setTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }

    void beginFrame();

    bool pointerDown() const { return down_; }  // went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }      // went up this frame
    glm::vec2 pointerPosition() const { return position_; }
    // Where the pointer went down: this frame's press, else the last one. A press whose
    // moves came in the same frame is already elsewhere by pointerPosition; a drag measures
    // from here.
    glm::vec2 pointerDownPosition() const { return downPosition_; }
    bool keyPressed(Key k) const { return pressed_[index(k)]; }    // went down this frame
    bool keyHeld(Key k) const { return keysHeld_[index(k)]; }
    bool keyReleased(Key k) const { return released_[index(k)]; }  // went up this frame
    // The button-only touch, with the same meaning as the pointer's.
    bool buttonTouchDown() const { return touchDown_; }
    bool buttonTouchHeld() const { return touchHeld_; }
    bool buttonTouchUp() const { return touchUp_; }
    glm::vec2 buttonTouchPosition() const { return touchPosition_; }
    glm::vec2 buttonTouchDownPosition() const { return touchDownPosition_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // WASD and the arrows as a full push (normalised), else the controller's stick.
    glm::vec2 steer() const;
    bool steering() const { return steer() != glm::vec2(0); }
    // The action press: Space, J, the controller's A or its right trigger.
    bool actionDown() const;
    bool actionHeld() const;
    bool actionUp() const;
    bool focusLost() const { return focusLost_; }

private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    using Keys = std::bitset<static_cast<size_t>(Key::Count)>;
    static const Keys& actionKeys();

    std::vector<InputEvent> events_;
    InputTap* tap_ = nullptr;
    bool down_ = false, held_ = false, up_ = false;
    glm::vec2 position_{0};
    glm::vec2 downPosition_{0};
    bool touchDown_ = false, touchHeld_ = false, touchUp_ = false;
    glm::vec2 touchPosition_{0};
    glm::vec2 touchDownPosition_{0};
    Keys pressed_, keysHeld_, released_;
    glm::vec2 stick_{0};
    bool focusLost_ = false;
    int width_ = 750, height_ = 1334;
};

}  // namespace plat
