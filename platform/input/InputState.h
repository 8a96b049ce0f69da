#pragma once
#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace plat {

enum class Key { P, K, R, L, I, Escape, F11, Return, Space, Alt, Count };
// "P", "Escape", "F11", ... → the key; Key::Count when unknown.
Key keyFromName(std::string_view name);

// One raw event as the window, a script or a tool queued it, before the frame reads it.
struct InputEvent {
    // Touch kinds are the button-only touch (see InputState::queueButtonTouchDown).
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Key, TouchDown, TouchMove, TouchUp };
    Kind kind;
    glm::vec2 pos;  // screen pixels, origin bottom left (pointer kinds)
    Key key;        // Key::Count unless kind is Key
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

// Pointer and keys as game code sees them in one frame. The window or a script queues raw
// events; beginFrame turns them into this frame's pressed / held / released state.
// Screen pixels have their origin at the bottom left.
class InputState {
public:
    // The running world's input (the world sets it for its lifetime; one world at a time).
    static const InputState& current();
    static void setCurrent(InputState* state);

    void queuePointerDown(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerDown, pos, Key::Count}); }
    void queuePointerMove(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerMove, pos, Key::Count}); }
    void queuePointerUp(glm::vec2 pos) { events_.push_back({InputEvent::Kind::PointerUp, pos, Key::Count}); }
    void queuePointerUp() { events_.push_back({InputEvent::Kind::PointerUp, position_, Key::Count}); }
    void queueKey(Key k) { events_.push_back({InputEvent::Kind::Key, {}, k}); }
    // A touch that only presses buttons: a second finger while the first holds the joystick,
    // or a finger that came down on a button. Game code never sees it; the UI does.
    void queueButtonTouchDown(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchDown, pos, Key::Count}); }
    void queueButtonTouchMove(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchMove, pos, Key::Count}); }
    void queueButtonTouchUp(glm::vec2 pos) { events_.push_back({InputEvent::Kind::TouchUp, pos, Key::Count}); }
    void setScreenSize(int w, int h) { width_ = w; height_ = h; }

    // The tap sees each frame's events from the next beginFrame on; null removes it.
    void setTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }

    void beginFrame();

    bool pointerDown() const { return down_; }  // went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }      // went up this frame
    glm::vec2 pointerPosition() const { return position_; }
    bool keyPressed(Key k) const { return keys_[static_cast<size_t>(k)]; }
    // The button-only touch, with the same meaning as the pointer's.
    bool buttonTouchDown() const { return touchDown_; }
    bool buttonTouchHeld() const { return touchHeld_; }
    bool buttonTouchUp() const { return touchUp_; }
    glm::vec2 buttonTouchPosition() const { return touchPosition_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

private:
    std::vector<InputEvent> events_;
    InputTap* tap_ = nullptr;
    bool down_ = false, held_ = false, up_ = false;
    glm::vec2 position_{0};
    bool touchDown_ = false, touchHeld_ = false, touchUp_ = false;
    glm::vec2 touchPosition_{0};
    std::bitset<static_cast<size_t>(Key::Count)> keys_;
    int width_ = 750, height_ = 1334;
};

}  // namespace plat
