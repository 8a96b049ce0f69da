#include "platform/input/InputState.h"

#include <cassert>

#include <array>

namespace plat {

namespace {
InputState* gCurrentInput = nullptr;
}  // namespace

const InputState& InputState::current() {
    assert(gCurrentInput && "no world is running");
    return *gCurrentInput;
}

void InputState::setCurrent(InputState* state) { gCurrentInput = state; }

Key keyFromName(std::string_view name) {
    static constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> names = {
        "P", "K", "R", "L", "I", "Escape", "F11", "Return", "Space", "Alt"};
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<Key>(i);
    }
    return Key::Count;
}

void InputState::beginFrame() {
    down_ = up_ = false;
    touchDown_ = touchUp_ = false;
    keys_.reset();
    if (tap_) tap_->beforeFrame(*this, events_);
    for (const InputEvent& e : events_) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                down_ = held_ = true;
                position_ = e.pos;
                break;
            case InputEvent::Kind::PointerMove:
                position_ = e.pos;
                break;
            case InputEvent::Kind::PointerUp:
                if (held_) up_ = true;
                held_ = false;
                position_ = e.pos;
                break;
            case InputEvent::Kind::Key:
                keys_.set(static_cast<size_t>(e.key));
                break;
            case InputEvent::Kind::TouchDown:
                touchDown_ = touchHeld_ = true;
                touchPosition_ = e.pos;
                break;
            case InputEvent::Kind::TouchMove:
                touchPosition_ = e.pos;
                break;
            case InputEvent::Kind::TouchUp:
                if (touchHeld_) touchUp_ = true;
                touchHeld_ = false;
                touchPosition_ = e.pos;
                break;
        }
    }
    events_.clear();
}

}  // namespace plat
