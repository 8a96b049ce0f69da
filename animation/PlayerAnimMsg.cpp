/*
 * Turns attack-clip events into trail effects, collider state, movement and a launched wave.
 * onFrame refreshes t from the player's move direction, and the Dash routine started by
 * AttackEnter reads t while it runs, so steering reaches the dash through that one field. The
 * references are checked before use: an unset one drops its own part.
 */
#include "animation/PlayerAnimMsg.h"

#include <glm/geometric.hpp>

#include "core/CharacterState.h"
#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"

void PlayerAnimMsg::onFirstFrame() {
    if (ps1) ps1->pause();
    if (ps2) ps2->pause();
    // Replaces whatever rigi held before; if no body is found, AttackEnter leaves out the push.
    rigi = componentInParent<plat::RigidBody>();
}

void PlayerAnimMsg::onFrame() {
    if (!Player) return;
    const glm::vec3 d = Player->_moveDir;
    const float len = glm::length(d);
    // Dividing by a zero length would give NaN, which Dash would then pass to translate.
    t = len > 0 ? d / len : glm::vec3(0);
}

void PlayerAnimMsg::AttackEnter() {
    if (ps1) ps1->play();
    if (ps2) ps2->play();
    if (weaponCc) weaponCc->setEnabled(true);
    startRoutine(Dash());
    if (rigi) rigi->addLocalVelocityChange({0, 0, kForwardPush});
    // Only the wave depends on these; the trails, collider, dash and push are already under way.
    if (!Player || !Player->state || !Player->state->JianQi() || !Player->jianqi) return;
    plat::SceneObject* wave = instantiate(*Player->jianqi);
    plat::Transform& w = wave->transform();
    const float range = Player->attackRange ? Player->attackRange->localScale().x : 1;
    // With a range scale of 1.5 the wave becomes 3 times its initial size; without attackRange, 2
    // times.
    w.setLocalScale(w.localScale() * (2 * range));
    if (plat::Transform* at = Player->jianqiTrans.get()) {
        w.setPosition(at->position());
        w.lookAt(at->position() + at->forward());
    }
}

void PlayerAnimMsg::AttackExit() {
    if (weaponCc) weaponCc->setEnabled(false);
    if (ps1) ps1->stop();
    if (ps2) ps2->stop();
}

void PlayerAnimMsg::WeaponSamll() {
    if (!Player) return;
    Player->RestWP();
    if (Player->wp) Player->wp->setLocalScale(Player->tempWeaponScale);
    if (Player->attackRange) Player->attackRange->setLocalScale(Player->tempAttackRangeScale);
}

plat::Routine PlayerAnimMsg::Dash() {
    // The first step inside the event, seven more one per frame: 4 × SprintDis in all
    // with a steady direction. t is read at every step, so steering bends the dash.
    for (int count = kDashFrames; count > 0;) {
        if (Player && Player->state) {
            Player->transform().translate(t * (Player->state->SprintDis() / 2), false);
        }
        // Counted down even when no step was taken, so a missing player cannot prolong the
        // routine.
        --count;
        co_await plat::NextFrame{};
    }
}

void PlayerAnimMsg::reflect(plat::Reflector<PlayerAnimMsg>& r) {
    r.field("ps1", &PlayerAnimMsg::ps1)
        .field("ps2", &PlayerAnimMsg::ps2)
        .field("Player", &PlayerAnimMsg::Player)
        .field("weaponCc", &PlayerAnimMsg::weaponCc)
        .field("rigi", &PlayerAnimMsg::rigi)
        .field("t", &PlayerAnimMsg::t)
        .method("AttackEnter", &PlayerAnimMsg::AttackEnter)
        .method("AttackExit", &PlayerAnimMsg::AttackExit)
        .method("WeaponSamll", &PlayerAnimMsg::WeaponSamll);
}

static const bool registered = plat::registerComponent<PlayerAnimMsg>("PlayerAnimMsg");
