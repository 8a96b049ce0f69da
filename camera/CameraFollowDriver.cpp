/*
 * Moves one transform part of the way toward a target plus an offset on each call of FollowTarget.
 * The three engine callbacks compare followMode with their own moment, so just one of them drives
 * the camera for a given mode. GetFollowOffset captures the offset from the current placement, and
 * later easing steps then hold that distance.
 */
#include "camera/CameraFollowDriver.h"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/core/Reflector.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"

void CameraFollowDriver::onCreate() {
    // A transform named in the scene wins; this only fills an unset reference.
    if (!cameraTrans) cameraTrans = &transform();
}

void CameraFollowDriver::GetFollowOffset() {
    if (!cameraTrans || !followTarget) {
        plat::Log::warn("CameraFollowDriver on '" + sceneObject().name +
                        "': GetFollowOffset needs cameraTrans and followTarget; set both in the scene");
        return;
    }
    followOffset = cameraTrans->position() - followTarget->position();
}

void CameraFollowDriver::FollowTarget() {
    // A camera without a target (not set in the scene, or destroyed) holds still.
    if (!cameraTrans || !followTarget) return;
    // Inside a physics step frameTime() is the step's length, so the rate stays per second.
    const float t = std::min(1.f, followSpeed * plat::Time::frameTime());
    const glm::vec3 goal = followTarget->position() + followOffset;
    // With followSpeed 5 and a 0.02 s frame, t is 0.1, closing a tenth of the remaining gap. From
    // 0.2 s up, t is 1 and the camera lands on the goal without overshooting.
    cameraTrans->setPosition(glm::mix(cameraTrans->position(), goal, t));
}

void CameraFollowDriver::onFrame() {
    if (followMode == CameraFollowMode::EveryFrame) FollowTarget();
}

void CameraFollowDriver::onPhysicsStep() {
    if (followMode == CameraFollowMode::EveryPhysicsStep) FollowTarget();
}

void CameraFollowDriver::onAfterFrame() {
    if (followMode == CameraFollowMode::AfterFrameWork) FollowTarget();
}

void CameraFollowDriver::reflect(plat::Reflector<CameraFollowDriver>& r) {
    r.field("followMode", &CameraFollowDriver::followMode)
        .field("cameraTrans", &CameraFollowDriver::cameraTrans)
        .field("followTarget", &CameraFollowDriver::followTarget)
        .field("followOffset", &CameraFollowDriver::followOffset)
        .field("followSpeed", &CameraFollowDriver::followSpeed)
        .method("GetFollowOffset", &CameraFollowDriver::GetFollowOffset)
        .method("FollowTarget", &CameraFollowDriver::FollowTarget);
}

static const bool registered = plat::registerComponent<CameraFollowDriver>("CameraFollowDriver");
