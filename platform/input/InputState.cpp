/*
 * Turns a queue of raw events into one frame's pressed, held and released state. beginFrame clears
 * the one-frame flags, lets the tap change the queue, applies the events in order and empties it.
 * Held keys, positions and the stick's value carry over from frame to frame. Steering and the
 * action press are worked out from that state when asked for.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <glm/geometric.hpp>

namespace plat {
namespace {

// Indexed by Key's numeric value, so the order must match the enum. A forgotten name would still
// compile and leave an empty string at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "P",    "K",     "R",      "L",     "I",  "Escape", "F11",      "Return",  "Space",  "Alt",
    "W",    "A",     "S",      "D",     "J",  "Up",     "Down",     "Left",    "Right",  "Tab",
    "Shift", "1",    "2",      "3",
    "PadA", "PadB",  "PadStart", "PadUp", "PadDown", "PadLeft", "PadRight", "PadRightTrigger"};

}  // namespace

namespace {
InputState* gCurrentInput = nullptr;
}  // namespace

const InputState& InputState::current() {
    assert(gCurrentInput && "no world is running");
    return *gCurrentInput;
}

void InputState::setCurrent(InputState* state) { gCurrentInput = state; }

Key keyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Key>(i);
    }
    return Key::Count;
}

// Key::Count is one past the table's end, so it is answered before the lookup.
std::string_view keyName(Key k) { return k == Key::Count ? std::string_view{} : kNames[size_t(k)]; }

glm::vec2 applyDeadZone(glm::vec2 raw, float deadZone) {
    const float len = glm::length(raw);
    if (!(len > deadZone)) return glm::vec2(0);  // NaN too
    // With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5, and a push of 1.2 gives 1.25,
    // cut to 1.
    const float scaled = std::min(1.f, (len - deadZone) / (1 - deadZone));
    return raw / len * scaled;
}

const InputState::Keys& InputState::actionKeys() {
    static const Keys keys = [] {
        Keys k;
        for (Key a : {Key::Space, Key::J, Key::PadA, Key::PadRightTrigger}) k.set(index(a));
        return k;
    }();
    return keys;
}

// The releases go through the queue, so the next beginFrame reports them as ordinary key-ups and a
// held action press ends with actionUp.
void InputState::queueReleaseAll() {
    for (size_t k = 0; k < keysHeld_.size(); ++k) {
        if (keysHeld_[k]) queueKeyUp(static_cast<Key>(k));
    }
    queueStick(glm::vec2(0));
}

void InputState::beginFrame() {
    down_ = up_ = false;
    focusLost_ = false;
    touchDown_ = touchUp_ = false;
    pressed_.reset();
    released_.reset();
    if (tap_) tap_->beforeFrame(*this, events_);
    for (const InputEvent& e : events_) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                down_ = held_ = true;
                position_ = downPosition_ = e.pos;
                break;
            case InputEvent::Kind::PointerMove:
                position_ = e.pos;
                break;
            case InputEvent::Kind::PointerUp:
                // An up without a press before it moves the position but is not reported as a
                // release.
                if (held_) up_ = true;
                held_ = false;
                position_ = e.pos;
                break;
            case InputEvent::Kind::Key:
                pressed_.set(index(e.key));
                break;
            case InputEvent::Kind::TouchDown:
                touchDown_ = touchHeld_ = true;
                touchPosition_ = touchDownPosition_ = e.pos;
                break;
            case InputEvent::Kind::TouchMove:
                touchPosition_ = e.pos;
                break;
            case InputEvent::Kind::TouchUp:
                if (touchHeld_) touchUp_ = true;
                touchHeld_ = false;
                touchPosition_ = e.pos;
                break;
            case InputEvent::Kind::KeyDown:
                // A repeated key-down while the key is held is no new press.
                if (!keysHeld_[index(e.key)]) pressed_.set(index(e.key));
                keysHeld_.set(index(e.key));
                break;
            case InputEvent::Kind::KeyUp:
                if (keysHeld_[index(e.key)]) released_.set(index(e.key));
                keysHeld_.reset(index(e.key));
                break;
            case InputEvent::Kind::Stick:
                stick_ = e.pos;
                break;
            case InputEvent::Kind::FocusLost:
                focusLost_ = true;
                break;
        }
    }
    events_.clear();
}

glm::vec2 InputState::steer() const {
    auto held = [this](Key a, Key b) { return keysHeld_[index(a)] || keysHeld_[index(b)]; };
    const glm::vec2 keys(float(held(Key::D, Key::Right)) - float(held(Key::A, Key::Left)),
                         float(held(Key::W, Key::Up)) - float(held(Key::S, Key::Down)));
    // Opposite keys cancel, and if nothing remains the stick decides. W with D gives (1, 1),
    // normalised to about (0.71, 0.71); the test for zero also keeps normalize from dividing by
    // zero.
    if (keys != glm::vec2(0)) return glm::normalize(keys);
    return stick_;
}

bool InputState::actionDown() const {
    // Down this frame while no other action key was already held: a second key joining
    // the first is no new press.
    if ((pressed_ & actionKeys()).none()) return false;
    return ((keysHeld_ & actionKeys()) & ~pressed_).none();
}

bool InputState::actionHeld() const { return (keysHeld_ & actionKeys()).any(); }

// A key that goes down and up within one frame makes both actionDown and actionUp true.
bool InputState::actionUp() const {
    // The last held action key went up this frame.
    return (released_ & actionKeys()).any() && !actionHeld();
}

}  // namespace plat
