/*
 * Runs a melee boss whose chase and strike timing live in MeleeChase::Step, while this class picks
 * the attack, takes hits and handles death. Each frame draws fresh random numbers, measures the
 * distance and checks for death before stepping the chase; Step gets a callback that starts the
 * chosen attack. startagain closes an attack, using the latest distance and roll draw. The
 * weapon's collider is switched by AttackEnter and AttackExit, and both startagain and Die make
 * sure it is off.
 */
#include "enemies/Boss1.h"

#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "ui/HitFeedback.h"
#include "platform/physics/Collider.h"
#include "platform/services/Random.h"
#include "player/JoyStickDemoCharacterController.h"

void Boss1::onCreate() {
    anim = component<plat::Animator>();
    agent = component<plat::NavAgent>();
    cs = component<CharacterState>();
    rigi = component<plat::RigidBody>();
    // The same lookup as for agent, so both references lead to one component: the speed set and
    // the disabling in Die act on the same navigation agent.
    nav = component<plat::NavAgent>();
}

void Boss1::onFrame() {
    if (!EnemyCommon::HasPlayer()) return;
    // Both draws are replaced every frame, so an attack or roll uses the number current at that
    // moment, not one fixed when the chase began.
    rangeAttack = float(plat::Random::range(0, 10));
    rangeRoll = float(plat::Random::range(0, 10));
    EnemyCommon::TurnToCamera(*hpTrans, barFacing);
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    dis = glm::distance(transform().position(), player.transform().position());
    // Die tests the health itself and returns while any is left. Calling it before Step means
    // isDie is already set when the chase runs in the frame of death.
    if (!isDie) Die();
    MeleeChase::Step(*this, kTuning, player, [this] {
        // A new strike allows one new roll. Draws 6 to 9 give the normal attack; 0 to 5 give the
        // jump attack, which alone gets the skill feedback.
        isRoll = false;
        anim->setTrigger(rangeAttack >= 6 ? "attack" : "jumpAttack");
        if (rangeAttack < 6) HitFeedback::BossSkill(transform(), "boss1_skill");
    });
    if (dis > kResetDistance) {
        // An animator trigger stays set until a transition uses it, so one left over could start
        // an attack after the player has gone. At 2.5 away it is kept, at 3.5 it is dropped.
        anim->resetTrigger("attack");
        anim->resetTrigger("jumpAttack");
    }
    EnemyCommon::StartDamageOverTime(*this);
    EnemyCommon::FillHealthBar(*this);
}

void Boss1::Die() {
    if (cs->Hp() > 0) return;
    hpTrans->sceneObject().setActive(false);
    nav->setEnabled(false);
    // Only the pieces take the killing blow's push: the hidden body, pushed too, glided and
    // rose through the arena with its capsule for its last two seconds.
    EnemyCommon::HoldBody(*rigi);
    EnemyCommon::ShowPieces(gray, -1, forceDir * kDeathPush);
    EnemyCommon::HideAll(body);
    EnemyCommon::SpawnBlood(*bloodFx, *blood);
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    // Death can cut an attack short before its own AttackExit, which would leave the weapon's
    // collider on until the object is removed.
    AttackExit();
    isDie = true;
    agent->speed = 0;
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void Boss1::onContactBegin(plat::Collider& other) { Hit(other.sceneObject()); }

void Boss1::Hit(plat::SceneObject& other) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        // Kept for Die, which reads it in a later onFrame to throw the pieces away from where the
        // player stood at this blow.
        forceDir = EnemyCommon::AwayFromPlayer(transform());
        const float a = player.state->Attack();
        EnemyCommon::Pulse();
        player.AddExp(a);
        cs->DoDamage(a);
        anim->setTrigger(cs->Hp() > 0 ? "hit" : "die");
    }
    if (other.tag == "FireBall") fire = true;
    // A thunder ball sets no animation trigger here; if it takes the last health, Die sets "die"
    // from onFrame.
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        player.AddExp(t);
        cs->DoDamage(t);
    }
    if (other.tag == "PoiBall") poisoning = true;
}

plat::Routine Boss1::FireDamage() {
    return EnemyCommon::Ticks(*this, &Boss1::isFire, &Boss1::fireDam, &CharacterState::FireBallDam);
}

plat::Routine Boss1::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &Boss1::isPoi, &Boss1::poiDam, &CharacterState::PoiBallDam);
}

void Boss1::Destroythis() { EnemyCommon::Remove(*this, gray); }

void Boss1::startagain() {
    AttackExit();
    // With a draw of 4 and the player at 2.5 the boss rolls; a draw of 7, or a distance of 3.2,
    // rules it out. isRoll is cleared only by the next strike, so a repeated call cannot roll
    // twice.
    if (rangeRoll <= 5 && !isRoll && dis <= kRollDistance) {
        isRoll = true;
        // The push is in local space, so it follows the boss's facing.
        rigi->addLocalVelocityChange({0, 0, -kRollSpeed});
        anim->setTrigger("roll");
    }
    // Cleared whether or not it rolled, so the attack ends on both paths.
    isAttack = false;
}

void Boss1::AttackEnter() { weaponCc->setEnabled(true); }

void Boss1::AttackExit() { weaponCc->setEnabled(false); }

// The two damage entries wrap their methods in startRoutine, because calling one directly only
// returns a routine.
void Boss1::reflect(plat::Reflector<Boss1>& r) {
    r.field("cs", &Boss1::cs)
        .field("anim", &Boss1::anim)
        .field("rigi", &Boss1::rigi)
        .field("agent", &Boss1::agent)
        .field("nav", &Boss1::nav)
        .required("hp", &Boss1::hp)
        .required("hpTrans", &Boss1::hpTrans)
        .required("fireDam", &Boss1::fireDam)
        .required("poiDam", &Boss1::poiDam)
        .field("gray", &Boss1::gray)
        .field("body", &Boss1::body)
        .required("blood", &Boss1::blood)
        .required("bloodFx", &Boss1::bloodFx)
        .required("weaponCc", &Boss1::weaponCc)
        .field("isDie", &Boss1::isDie)
        .field("fire", &Boss1::fire)
        .field("isFire", &Boss1::isFire)
        .field("poisoning", &Boss1::poisoning)
        .field("isPoi", &Boss1::isPoi)
        .field("forceDir", &Boss1::forceDir)
        .field("dis", &Boss1::dis)
        .field("isAttack", &Boss1::isAttack)
        .field("targetFound", &Boss1::targetFound)
        .field("target", &Boss1::target)
        .field("rangeAttack", &Boss1::rangeAttack)
        .field("rangeRoll", &Boss1::rangeRoll)
        .field("isRoll", &Boss1::isRoll)
        .method("FireDamage", +[](Boss1& b) { b.startRoutine(b.FireDamage()); })
        .method("PoisoningDamage", +[](Boss1& b) { b.startRoutine(b.PoisoningDamage()); })
        .method("Destroythis", &Boss1::Destroythis)
        .method("startagain", &Boss1::startagain)
        .method("AttackEnter", &Boss1::AttackEnter)
        .method("AttackExit", &Boss1::AttackExit);
}

static const bool registered = plat::registerComponent<Boss1>("Boss1");
