/*
 * Runs a stationary caster that strikes from a distance. Each frame updates the health bar, adds
 * to the attack timer while the player is in range, and only then checks for death and damage over
 * time. ThunderAttack places a strike on the player, while Hit takes health and raises flags
 * between frames for onFrame to act on. Die sets isDie, which ends attacks and further hits, and
 * schedules Destroythis by its reflected name.
 */
#include "enemies/ThunderMaster.h"

#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "ui/HitFeedback.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void ThunderMaster::onCreate() {
    cs = component<CharacterState>();
    anim = component<plat::Animator>();
    rigi = component<plat::RigidBody>();
    nav = component<plat::NavAgent>();
}

void ThunderMaster::onFrame() {
    if (!EnemyCommon::HasPlayer()) return;
    EnemyCommon::TurnToCamera(*hpBarTransform, barFacing);
    EnemyCommon::FillHealthBar(*this);
    const glm::vec3 playerPos = EnemyCommon::Player().transform().position();
    dis = glm::distance(transform().position(), playerPos);
    if (dis <= kRange && !isDie) {
        // Only in-range time counts, and leaving the range keeps it: after 1.5 s inside, a player
        // who leaves and returns is struck 0.5 s later. The first strike therefore never comes at
        // the moment of entry.
        attackTime += plat::Time::frameTime();
        if (attackTime >= kAttackPeriod) {
            ThunderAttack();
            // Drops any overshoot instead of carrying it over, so strikes are at least 2 s apart
            // and a long frame cannot cause two.
            attackTime = 0;
        }
        transform().lookAt(playerPos);
    }
    // Comes after the attack step, so a caster at 0 health can still finish a strike in the frame
    // it dies. The isDie test keeps Die, which has no guard of its own, to a single run.
    if (cs->Hp() <= 0 && !isDie) Die();
    EnemyCommon::StartDamageOverTime(*this);
}

void ThunderMaster::ThunderAttack() {
    // Checked again because the method is also registered by name and can be called outside
    // onFrame. Such a call leaves attackTime as it is.
    if (!EnemyCommon::HasPlayer()) return;
    plat::SceneObject* strike = instantiate(*thunder);
    HitFeedback::RangedAttack(sceneObject());
    // Uses the player's position at this moment; nothing here moves the strike afterwards.
    strike->transform().setPosition(EnemyCommon::Player().transform().position());
    anim->setTrigger("attack");
}

void ThunderMaster::Die() {
    nav->setEnabled(false);
    // The push grows with forceDir: a length of 1 gives 3, and zero, when no weapon ever hit,
    // gives none.
    EnemyCommon::ShowPieces(gray, -1, forceDir * kDeathPush);
    EnemyCommon::HideAll(body);
    EnemyCommon::SpawnBlood(*bloodFx, *blood);
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    isDie = true;
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void ThunderMaster::onContactBegin(plat::Collider& other) { Hit(other.sceneObject()); }

void ThunderMaster::Hit(plat::SceneObject& other) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        // Taken from the two positions rather than the contact point, which is why onContactBegin
        // passes on only the object.
        forceDir = EnemyCommon::AwayFromPlayer(transform());
        const float a = player.state->Attack();
        EnemyCommon::Pulse();
        // An enemy at 0 whose death step has not run yet pays nothing more.
        if (cs->Hp() > 0) player.AddExp(a);
        // Follows the payment because the test above must see the health before this hit: an
        // attack of 8 on an enemy at 5 still pays 8.
        cs->DoDamage(a);
        if (cs->Hp() > 0) anim->setTrigger("hit");
    }
    // Independent of the weapon test above, so an object on the weapon layer with this tag does
    // both.
    if (other.tag == "FireBall") fire = true;
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        player.AddExp(t);
        cs->DoDamage(t);
        anim->setTrigger(cs->Hp() > 0 ? "hit" : "die");
    }
    if (other.tag == "PoiBall") poisoning = true;
}

plat::Routine ThunderMaster::FireDamage() {
    // Ticks is shared between kinds, so it is told through member pointers which running flag,
    // effect object and damage source to use.
    return EnemyCommon::Ticks(*this, &ThunderMaster::isFire, &ThunderMaster::fireDam,
                              &CharacterState::FireBallDam);
}

plat::Routine ThunderMaster::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &ThunderMaster::isPoi, &ThunderMaster::poiDam,
                              &CharacterState::PoiBallDam);
}

void ThunderMaster::Destroythis() { EnemyCommon::Remove(*this, gray); }

// hp is required here, unlike the ninja's, because onFrame fills the bar without testing for it.
void ThunderMaster::reflect(plat::Reflector<ThunderMaster>& r) {
    r.field("cs", &ThunderMaster::cs)
        .field("anim", &ThunderMaster::anim)
        .field("rigi", &ThunderMaster::rigi)
        .field("nav", &ThunderMaster::nav)
        .required("hp", &ThunderMaster::hp)
        .required("hpBarTransform", &ThunderMaster::hpBarTransform)
        .required("fireDam", &ThunderMaster::fireDam)
        .required("poiDam", &ThunderMaster::poiDam)
        .field("gray", &ThunderMaster::gray)
        .field("body", &ThunderMaster::body)
        .required("blood", &ThunderMaster::blood)
        .required("bloodFx", &ThunderMaster::bloodFx)
        .required("thunder", &ThunderMaster::thunder)
        .field("isDie", &ThunderMaster::isDie)
        .field("fire", &ThunderMaster::fire)
        .field("isFire", &ThunderMaster::isFire)
        .field("poisoning", &ThunderMaster::poisoning)
        .field("isPoi", &ThunderMaster::isPoi)
        .field("forceDir", &ThunderMaster::forceDir)
        .field("dis", &ThunderMaster::dis)
        .field("attackTime", &ThunderMaster::attackTime)
        .method("ThunderAttack", &ThunderMaster::ThunderAttack)
        .method("FireDamage", +[](ThunderMaster& t) { t.startRoutine(t.FireDamage()); })
        .method("PoisoningDamage", +[](ThunderMaster& t) { t.startRoutine(t.PoisoningDamage()); })
        .method("Destroythis", &ThunderMaster::Destroythis);
}

static const bool registered = plat::registerComponent<ThunderMaster>("ThunderMaster");
