/*
 * Gives game code static access to input: each call forwards to the InputState that is current at
 * that moment and keeps nothing itself.
 */
#include "platform/input/Input.h"

#include "platform/input/InputState.h"

namespace plat {

// Looked up on each call rather than cached, so a change made through setCurrent shows at once.
// With no state set, the assert in current() stops a debug build.
static const InputState& state() { return InputState::current(); }

bool Input::pointerDown() { return state().pointerDown(); }
bool Input::pointerHeld() { return state().pointerHeld(); }
bool Input::pointerUp() { return state().pointerUp(); }
glm::vec2 Input::pointerPosition() { return state().pointerPosition(); }
glm::vec2 Input::pointerDownPosition() { return state().pointerDownPosition(); }
bool Input::keyPressed(Key k) { return state().keyPressed(k); }
bool Input::keyHeld(Key k) { return state().keyHeld(k); }
bool Input::keyReleased(Key k) { return state().keyReleased(k); }
glm::vec2 Input::steer() { return state().steer(); }
bool Input::steering() { return state().steering(); }
bool Input::actionDown() { return state().actionDown(); }
bool Input::actionHeld() { return state().actionHeld(); }
bool Input::actionUp() { return state().actionUp(); }
bool Input::focusLost() { return state().focusLost(); }
int Input::screenWidth() { return state().screenWidth(); }
int Input::screenHeight() { return state().screenHeight(); }

}  // namespace plat
