#pragma once
#include <cstdint>

// When a CameraFollowDriver moves its camera; stored as a 32-bit integer in scene data.
enum class CameraFollowMode : int32_t {
    EveryFrame = 0,        // in the per-frame step
    EveryPhysicsStep = 1,  // in each physics step (moves by the step's length)
    AfterFrameWork = 2,    // after every component's per-frame work of the frame
};
