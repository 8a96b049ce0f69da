/*
 * Drives a melee enemy from first notice to removal. Each frame measures the distance to the
 * player, runs the death check, then lets MeleeChase::Step move the agent and start strikes
 * through the shared isAttack, targetFound and target fields. Contacts come in separately: Hit
 * takes health and raises flags, and a later onFrame acts on them. Die sets isDie, which stops
 * chasing, strikes and further hits, and schedules Destroythis. Several methods are reached by
 * name, so the strings in reflect must match their callers.
 */
#include "enemies/Ninja.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void Ninja::onCreate() {
    anim = component<plat::Animator>();
    agent = component<plat::NavAgent>();
    cs = component<CharacterState>();
    rigi = component<plat::RigidBody>();
    nav = component<plat::NavAgent>();
}

void Ninja::onFrame() {
    // Without a player the whole frame is skipped, the death check included.
    if (!EnemyCommon::HasPlayer()) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    const glm::vec3 playerPos = player.transform().position();
    dis = glm::distance(transform().position(), playerPos);
    // Before Step, so a ninja found at 0 health has isDie set and neither chases nor strikes in
    // the same frame.
    if (!isDie) Die();
    MeleeChase::Step(*this, kTuning, player, [this] { anim->setTrigger("attack"); });
    EnemyCommon::StartDamageOverTime(*this);
    if (hp) {
        EnemyCommon::TurnToCamera(*hpTrans, barFacing);
        EnemyCommon::FillHealthBar(*this);
    }
}

void Ninja::Die() {
    if (cs->Hp() > 0) return;
    // A plain subtraction, not a mask: it relies on all three freezes being set and on running
    // once, which the isDie test in onFrame ensures.
    rigi->constraints -= 14;  // release the three position freezes
    nav->setEnabled(false);
    EnemyCommon::HoldBody(*rigi);  // the pieces bursting out of it would shove it about
    hpTrans->sceneObject().setActive(false);
    // forceDir is still zero if no weapon ever hit, as in a death by fire alone, and the pieces
    // then get no push.
    EnemyCommon::ShowPieces(gray, -1, forceDir * kDeathPush);
    EnemyCommon::HideAll(body);
    EnemyCommon::SpawnBlood(*bloodFx, *blood);
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    // A death in mid-strike would otherwise leave the weapon's collider on.
    AttackExit();
    isDie = true;
    agent->speed = 0;
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void Ninja::onContactBegin(plat::Collider& other) {
    Hit(other.sceneObject(), EnemyCommon::ClosestPointOnBounds(other, transform().position()));
}

void Ninja::Hit(plat::SceneObject& other, const glm::vec3& otherClosest) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        forceDir = EnemyCommon::Normalized(otherClosest);
        const float a = player.state->Attack();
        EnemyCommon::Pulse();
        cs->DoDamage(a);
        player.AddExp(a);
        // A killing blow plays no hit reaction; Die sets the death trigger on the next frame.
        if (cs->Hp() > 0) anim->setTrigger("hit");
    }
    // Only raises a flag; the damage over time is started from onFrame.
    if (other.tag == "FireBall") fire = true;
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        cs->DoDamage(t);
        player.AddExp(t);
        anim->setTrigger(cs->Hp() > 0 ? "hit" : "die");
    }
    if (other.tag == "PoiBall") poisoning = true;
}

plat::Routine Ninja::FireDamage() {
    return EnemyCommon::Ticks(*this, &Ninja::isFire, &Ninja::fireDam, &CharacterState::FireBallDam);
}

plat::Routine Ninja::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &Ninja::isPoi, &Ninja::poiDam, &CharacterState::PoiBallDam);
}

void Ninja::Destroythis() { EnemyCommon::Remove(*this, gray); }

// Ends the pause that Step opens by setting isAttack. With strikePause at 1.5, a strike begun at
// 10 s lets the ninja chase or strike again at 11.5 s.
void Ninja::startagain() { isAttack = false; }

void Ninja::AttackEnter() { weaponCc->setEnabled(true); }

void Ninja::AttackExit() { weaponCc->setEnabled(false); }

void Ninja::AddForce() {
    glm::vec3 push = forceDir * kKnockBack;
    push.y = 0;  // the mesh holds it up
    // Nothing to do before the first weapon hit, or when the direction was purely vertical.
    if (push == glm::vec3(0)) return;
    startRoutine(KnockBack(push));
}

// Takes the velocity by value because the routine outlives AddForce's local. The exponential makes
// the slowdown over a given time independent of the frame rate: at 60 frames a second each step
// keeps about 0.79, so 7 units/s becomes about 5.5, and after 0.35 s about 0.05 is left. Death
// ends the loop early, since Die switches the agent off.
plat::Routine Ninja::KnockBack(glm::vec3 velocity) {
    // Through the agent, so walls and drops hold the ninja; its own path (a chase) goes on.
    for (float t = 0; t < kKnockBackSeconds && !isDie;) {
        const float dt = plat::Time::frameTime();
        agent->move(velocity * dt);
        velocity *= std::exp(-kKnockBackDrag * dt);
        t += dt;
        co_await plat::NextFrame{};
    }
}

// hp is optional because onFrame tests it, while Die uses hpTrans, blood and bloodFx untested. The
// damage routines are wrapped because calling them only creates a routine, which startRoutine must
// then run.
void Ninja::reflect(plat::Reflector<Ninja>& r) {
    r.field("cs", &Ninja::cs)
        .field("anim", &Ninja::anim)
        .field("rigi", &Ninja::rigi)
        .field("agent", &Ninja::agent)
        .field("nav", &Ninja::nav)
        .field("hp", &Ninja::hp)
        .required("hpTrans", &Ninja::hpTrans)
        .required("fireDam", &Ninja::fireDam)
        .required("poiDam", &Ninja::poiDam)
        .field("gray", &Ninja::gray)
        .field("body", &Ninja::body)
        .required("blood", &Ninja::blood)
        .required("bloodFx", &Ninja::bloodFx)
        .required("weaponCc", &Ninja::weaponCc)
        .field("isDie", &Ninja::isDie)
        .field("fire", &Ninja::fire)
        .field("isFire", &Ninja::isFire)
        .field("poisoning", &Ninja::poisoning)
        .field("isPoi", &Ninja::isPoi)
        .field("forceDir", &Ninja::forceDir)
        .field("dis", &Ninja::dis)
        .field("isAttack", &Ninja::isAttack)
        .field("targetFound", &Ninja::targetFound)
        .field("target", &Ninja::target)
        .method("FireDamage", +[](Ninja& n) { n.startRoutine(n.FireDamage()); })
        .method("PoisoningDamage", +[](Ninja& n) { n.startRoutine(n.PoisoningDamage()); })
        .method("Destroythis", &Ninja::Destroythis)
        .method("startagain", &Ninja::startagain)
        .method("AttackEnter", &Ninja::AttackEnter)
        .method("AttackExit", &Ninja::AttackExit)
        .method("AddForce", &Ninja::AddForce);
}

static const bool registered = plat::registerComponent<Ninja>("Ninja");
