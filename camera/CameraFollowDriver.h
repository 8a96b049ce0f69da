#pragma once
#include <glm/vec3.hpp>

#include "camera/CameraFollowMode.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

// Eases a camera toward a target plus an offset, once per frame, per physics step or after
// all per-frame work (followMode). Never turns the camera.
class CameraFollowDriver : public plat::Behaviour {
public:
    CameraFollowMode followMode = CameraFollowMode::EveryFrame;
    plat::Ref<plat::Transform> cameraTrans;   // what is moved; this object's transform when unset
    plat::Ref<plat::Transform> followTarget;  // what is followed
    glm::vec3 followOffset{0};                // goal position relative to the target, world axes
    float followSpeed = 5;                    // easing rate, per second [Limit: >= 0]

    // Records the current offset: followOffset = camera position − target position.
    void GetFollowOffset();
    // One easing step: lerp toward target + offset by min(1, followSpeed × frame time).
    void FollowTarget();

    void onCreate() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onAfterFrame() override;
    static void reflect(plat::Reflector<CameraFollowDriver>& r);
};
