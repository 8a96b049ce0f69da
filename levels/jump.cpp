/*
 * Sends the player across to a paired pad when the joystick points towards it. The contact handler
 * checks the cool-down, the layer, the game's JumpBool and the drag, then measures the push
 * direction against the line to the target. A jump starts the cool-down on both pads, and the
 * per-frame step switches the trigger back on when the time is up.
 */
#include "levels/jump.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Shape.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

static const bool registered = plat::registerComponent<jump>("jump");

void jump::onFirstFrame() {
    if (auto* trigger = component<plat::SphereCollider>()) trigger->radius = kTriggerRadius;
    if (auto* shape = component<plat::Shape>()) shape->setEnabled(false);
}

void jump::setTrigger(bool on) {
    if (auto* trigger = component<plat::SphereCollider>()) trigger->setEnabled(on);
}

void jump::SetCool(float duration) {
    coolTime = duration;
    _isCool = true;
    setTrigger(false);
}

void jump::onFrame() {
    if (!_isCool) return;
    runTime += plat::Time::frameTime();
    if (runTime >= coolTime) {
        runTime = 0;
        _isCool = false;
        setTrigger(true);
    }
}

float jump::SignedAngle(glm::vec3 from, glm::vec3 to) {
    from.y = 0;
    to.y = 0;
    const float lengths = glm::length(from) * glm::length(to);
    // A direction with almost no horizontal length has no angle; returning 0 avoids dividing by
    // zero.
    if (lengths < 1e-12f) return 0;
    // Rounding can push the ratio slightly past 1, where acos gives NaN.
    const float cosine = glm::clamp(glm::dot(from, to) / lengths, -1.f, 1.f);
    const float angle = glm::degrees(std::acos(cosine));
    // From (0, 0, 1) to (1, 0, 0) the cross product's y is 1, so the result is +90; swapping the
    // two gives -90.
    return glm::cross(from, to).y < 0 ? -angle : angle;
}

void jump::onContactStay(plat::Collider& other) {
    if (_isCool) return;
    GameManager* game = GameManager::Instance();
    if (other.sceneObject().layer != plat::Layers::fromName("Player") || !game || !game->JumpBool) return;
    plat::Log::debug("--->" + other.sceneObject().name);
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    if (!player || !player->IsDrag() || !target) return;
    glm::vec3 toTarget = target->position() - transform().position();
    toTarget.y = 0;
    const float angle = SignedAngle(toTarget, player->_moveDir);
    plat::Log::debug(plat::floatText(angle));
    // The sign does not matter here: 29 degrees to either side passes, exactly 30 does not.
    if (std::abs(angle) < kMaxAngle) {
        // Uses up the permission to jump; nothing in this class sets it again, so another jump
        // waits until it is true once more.
        game->JumpBool = false;
        if (player->nav) {
            // Take off from the pad's centre, where the link across starts: from its rim the
            // walk to the link ate into the jump's 0.5 s and the crossing was cut off over
            // the gap.
            player->nav->warp(transform().position());
            player->nav->setDestination(target->position());
        }
        if (auto* paired = target->component<jump>()) paired->SetCool(kCoolSeconds);
        SetCool(kCoolSeconds);
    }
}

void jump::reflect(plat::Reflector<jump>& r) {
    r.field("target", &jump::target)
        .field("coolTime", &jump::coolTime)
        .field("runTime", &jump::runTime)
        .field("_isCool", &jump::_isCool)
        .method("SetCool", &jump::SetCool);
}
