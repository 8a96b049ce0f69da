#pragma once
#include <glm/vec2.hpp>

#include "platform/input/InputState.h"

namespace plat {

// The primary pointer (first touch or left mouse button) and keys of the current world.
class Input {
public:
    static bool pointerDown();
    static bool pointerHeld();
    static bool pointerUp();
    static glm::vec2 pointerPosition();  // screen pixels, origin bottom left
    static bool keyPressed(Key k);
    static int screenWidth();
    static int screenHeight();
};

}  // namespace plat
