#pragma once
#include <glm/vec2.hpp>

#include "platform/input/InputState.h"

namespace plat {

// The primary pointer (first touch or left mouse button), keys and controller of the
// current world.
class Input {
public:
    static bool pointerDown();
    static bool pointerHeld();
    static bool pointerUp();
    static glm::vec2 pointerPosition();  // screen pixels, origin bottom left
    // Where the pointer went down (see InputState::pointerDownPosition).
    static glm::vec2 pointerDownPosition();
    static bool keyPressed(Key k);   // went down this frame
    static bool keyHeld(Key k);
    static bool keyReleased(Key k);  // went up this frame
    // Keys / controller stick as a stick in [-1, 1]² (see InputState::steer).
    static glm::vec2 steer();
    static bool steering();
    // The action press (Space, J, controller A or right trigger): charge and swing.
    static bool actionDown();
    static bool actionHeld();
    static bool actionUp();
    // The window lost the focus or was minimised this frame.
    static bool focusLost();
    static int screenWidth();
    static int screenHeight();
};

}  // namespace plat
