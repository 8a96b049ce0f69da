/*
 * Runs a standing enemy from two entry points that meet in its health and status flags. Contacts
 * go through Hit, which takes health or marks burning and poisoning; onFrame then turns the health
 * bar, times the shots, notices that health has run out and asks for damage over time. Die runs
 * once, latched by isDie, and leaves the object in place until the delayed Destroythis removes it.
 */
#include "enemies/Archer.h"

#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "ui/HitFeedback.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void Archer::onCreate() {
    cs = component<CharacterState>();
    anim = component<plat::Animator>();
    rigi = component<plat::RigidBody>();
}

void Archer::onFrame() {
    // Without a player the whole frame is skipped, so the timers stand still and even an archer
    // with no health left waits to die.
    if (!EnemyCommon::HasPlayer()) return;
    const float dt = plat::Time::frameTime();
    EnemyCommon::TurnToCamera(*hpBarTransform, barFacing);
    EnemyCommon::FillHealthBar(*this);
    if (!arrowTran->sceneObject().activeLocally()) {
        // This timer counts whether or not the player is in range. With the default period of 3
        // the arrow is hidden for 1.5 seconds after a shot.
        waitCD += dt;
        if (waitCD >= waitAttackTime * 0.5f) {
            arrowTran->sceneObject().setActive(true);
            waitCD = 0;
        }
    }
    const glm::vec3 playerPos = EnemyCommon::Player().transform().position();
    dis = glm::distance(transform().position(), playerPos);
    if (dis <= kRange && !isDie) {
        // Time is added only in range and is kept when the player leaves: after 2 of 3 seconds, a
        // returning player is shot at 1 second later. The reset to 0 drops any overshoot instead
        // of carrying it into the next period.
        attackTime += dt;
        if (attackTime >= waitAttackTime) {
            ThunderAttack();
            attackTime = 0;
        }
        transform().lookAt(playerPos);
    }
    // Health is tested here and not in Hit, so a loss from any source leads to the same death, at
    // most once because Die sets isDie.
    if (cs->Hp() <= 0 && !isDie) Die();
    EnemyCommon::StartDamageOverTime(*this);
}

void Archer::ThunderAttack() {
    anim->setTrigger("attack");
    plat::SceneObject* shot = instantiate(*arrow);
    plat::Sound::playAt("arrow_loose", arrowTransform->position(), 0.8f);
    HitFeedback::RangedAttack(sceneObject());
    arrowTran->sceneObject().setActive(false);
    plat::Transform& t = shot->transform();
    // The target is the shot's own position plus the launch direction, so its position cancels out
    // and only the direction counts. A shot at (5, 0, 2) with forward (0, 0, 1) looks at (5, 0,
    // 3), then moves to the launch point with that rotation kept.
    t.lookAt(t.position() + arrowTransform->forward());
    t.setPosition(arrowTransform->position());
}

void Archer::Die() {
    hpBarTransform->sceneObject().setActive(false);
    // forceDir comes from the last weapon hit and starts at zero, so an archer that dies without
    // one passes on no push.
    EnemyCommon::ShowPieces(gray, -1, forceDir * kDeathPush);
    EnemyCommon::HideAll(body);
    EnemyCommon::SpawnBlood(*bloodFx, *blood);
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    isDie = true;
    // The method is given by name, so renaming it means changing this string and the entry in
    // reflect too.
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void Archer::onContactBegin(plat::Collider& other) { Hit(other.sceneObject()); }

void Archer::Hit(plat::SceneObject& other) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        forceDir = EnemyCommon::AwayFromPlayer(transform());
        const float a = player.state->Attack();
        // Experience is the full attack value, not the health really lost: a blow of 10 against 2
        // remaining health still passes 10 to AddExp.
        player.AddExp(a);
        cs->DoDamage(a);
        EnemyCommon::Pulse();
        if (cs->Hp() > 0) anim->setTrigger("hit");
    }
    if (other.tag == "FireBall") fire = true;
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        player.AddExp(t);
        cs->DoDamage(t);
        anim->setTrigger(cs->Hp() > 0 ? "hit" : "die");
    }
    if (other.tag == "PoiBall") poisoning = true;
}

plat::Routine Archer::FireDamage() {
    // Burn and poison share one tick routine and differ only in the running flag, effect object
    // and damage getter named here.
    return EnemyCommon::Ticks(*this, &Archer::isFire, &Archer::fireDam, &CharacterState::FireBallDam);
}

plat::Routine Archer::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &Archer::isPoi, &Archer::poiDam, &CharacterState::PoiBallDam);
}

void Archer::Destroythis() { EnemyCommon::Remove(*this, gray); }

void Archer::reflect(plat::Reflector<Archer>& r) {
    r.field("cs", &Archer::cs)
        .field("anim", &Archer::anim)
        .field("rigi", &Archer::rigi)
        .required("hp", &Archer::hp)
        .required("hpBarTransform", &Archer::hpBarTransform)
        .required("fireDam", &Archer::fireDam)
        .required("poiDam", &Archer::poiDam)
        .field("gray", &Archer::gray)
        .field("body", &Archer::body)
        .required("blood", &Archer::blood)
        .required("bloodFx", &Archer::bloodFx)
        .field("waitAttackTime", &Archer::waitAttackTime)
        .required("arrow", &Archer::arrow)
        .required("arrowTransform", &Archer::arrowTransform)
        .field("arrowTran", &Archer::arrowTran)
        .field("isDie", &Archer::isDie)
        .field("fire", &Archer::fire)
        .field("isFire", &Archer::isFire)
        .field("poisoning", &Archer::poisoning)
        .field("isPoi", &Archer::isPoi)
        .field("forceDir", &Archer::forceDir)
        .field("dis", &Archer::dis)
        .field("attackTime", &Archer::attackTime)
        .field("waitCD", &Archer::waitCD)
        .method("ThunderAttack", &Archer::ThunderAttack)
        .method("FireDamage", +[](Archer& a) { a.startRoutine(a.FireDamage()); })
        .method("PoisoningDamage", +[](Archer& a) { a.startRoutine(a.PoisoningDamage()); })
        .method("Destroythis", &Archer::Destroythis);
}

static const bool registered = plat::registerComponent<Archer>("Archer");
