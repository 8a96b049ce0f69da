#include "platform/input/Input.h"

#include "platform/input/InputState.h"

namespace plat {

static const InputState& state() { return InputState::current(); }

bool Input::pointerDown() { return state().pointerDown(); }
bool Input::pointerHeld() { return state().pointerHeld(); }
bool Input::pointerUp() { return state().pointerUp(); }
glm::vec2 Input::pointerPosition() { return state().pointerPosition(); }
bool Input::keyPressed(Key k) { return state().keyPressed(k); }
int Input::screenWidth() { return state().screenWidth(); }
int Input::screenHeight() { return state().screenHeight(); }

}  // namespace plat
