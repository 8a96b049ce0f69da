#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

// Pins the camera at a fixed offset from the registered player and a fixed downward tilt,
// with no smoothing. The player controller reads this camera's yaw (0 here) to turn stick
// input into world directions.
class CameraController : public plat::Behaviour {
public:
    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<CameraController>& r);

private:
    glm::vec3 dis{-0.2f, 13.5f, -16.4f};  // camera position relative to the player, world axes
    glm::vec3 rotate{35, 0, 0};           // local Euler degrees: 35° down, no yaw, no roll
};
