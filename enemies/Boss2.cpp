/*
 * Runs a melee boss: each frame draws a number, measures the distance to the player, checks for
 * death, then hands over to MeleeChase::Step with a callback that turns the draw into an attack.
 * Contacts come in separately through Hit(), which applies weapon and thunder damage at once but
 * only flags burn and poison; onFrame() starts those through EnemyCommon. Death is handled once,
 * guarded by isDie, and a timer then calls Destroythis().
 */
#include "enemies/Boss2.h"

#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "ui/HitFeedback.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "player/JoyStickDemoCharacterController.h"

void Boss2::onCreate() {
    anim = component<plat::Animator>();
    agent = component<plat::NavAgent>();
    cs = component<CharacterState>();
    rigi = component<plat::RigidBody>();
    const int points = StrikePoints();
    // Unset entries of trans do not count, while gray is measured by length alone: five trans
    // entries with one unset give 4 and log the warning.
    if (points < kStrikes || int(gray.size()) < kStrikes) {
        // Switching the boss off instead would leave its level impossible to clear.
        plat::Log::warn("Boss2 '" + sceneObject().name + "': \"trans\" has " +
                        std::to_string(points) + " of its 5 strike points and \"gray\" " +
                        std::to_string(gray.size()) + " of its 5 pieces; it fights with what it has" +
                        (points == 0 ? ", without its thunder skill" : "") +
                        " (give each list five entries)");
    }
}

int Boss2::StrikePoints() const { return EnemyCommon::SetEntries(trans, kStrikes); }

void Boss2::onFrame() {
    // Player() below needs a registered player, so without one the whole frame is skipped, the
    // death check and health bar included.
    if (!EnemyCommon::HasPlayer()) return;
    rangeAttack = float(plat::Random::range(0, 10));
    EnemyCommon::TurnToCamera(*hpTrans, barFacing);
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    dis = glm::distance(transform().position(), player.transform().position());
    // Without the isDie guard a dead boss would schedule its removal and grant life steal again
    // every frame.
    if (!isDie) Die();
    MeleeChase::Step(*this, kTuning, player, [this] {
        if (rangeAttack >= 6) {
            anim->setTrigger("attack");
        } else if (rangeAttack >= 3 || StrikePoints() == 0) {
            anim->setTrigger("jumpAttack");
        } else {
            anim->setTrigger("skill");
            Skill();
        }
    });
    // A trigger stays set until a transition uses it, so a leftover one could start an attack
    // after the player has moved more than 4 away.
    if (dis > kResetDistance) {
        anim->resetTrigger("attack");
        anim->resetTrigger("jumpAttack");
    }
    EnemyCommon::StartDamageOverTime(*this);
    EnemyCommon::FillHealthBar(*this);
}

void Boss2::Die() {
    if (cs->Hp() > 0) return;
    hpTrans->sceneObject().setActive(false);
    EnemyCommon::ShowPieces(gray, kStrikes, glm::vec3(0));
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    // Death can cut in mid-swing, so the weapon volume is switched off here rather than left to
    // the animation's exit event.
    AttackExit();
    isDie = true;
    agent->speed = 0;
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void Boss2::onContactBegin(plat::Collider& other) { Hit(other.sceneObject()); }

void Boss2::Hit(plat::SceneObject& other) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        const float a = player.state->Attack();
        EnemyCommon::Pulse();
        player.AddExp(a);
        cs->DoDamage(a);
        // A killing blow skips the hit reaction; Die() sets the die trigger from onFrame()
        // instead.
        if (cs->Hp() > 0) anim->setTrigger("hit");
    }
    // Only a request: onFrame() starts the burn, and several hits before then merge into one.
    if (other.tag == "FireBall") fire = true;
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        player.AddExp(t);
        cs->DoDamage(t);
    }
    if (other.tag == "PoiBall") poisoning = true;
}

plat::Routine Boss2::FireDamage() {
    return EnemyCommon::Ticks(*this, &Boss2::isFire, &Boss2::fireDam, &CharacterState::FireBallDam);
}

plat::Routine Boss2::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &Boss2::isPoi, &Boss2::poiDam, &CharacterState::PoiBallDam);
}

// The pieces stay attached and go with the boss.
void Boss2::Destroythis() {
    sceneObject().setActive(false);
    destroy(&sceneObject(), EnemyCommon::kDestroyAfterHide);
}

// MeleeChase::BeginStrike schedules this by name, strikePause (1.5 s) after a strike begins, so
// the string there and the one in reflect() must stay the same.
void Boss2::startagain() {
    AttackExit();
    isAttack = false;
}

void Boss2::AttackEnter() { weaponCc->setEnabled(true); }

void Boss2::AttackExit() { weaponCc->setEnabled(false); }

void Boss2::Skill() {
    HitFeedback::BossSkill(transform(), "boss2_skill");
    for (size_t i = 0; i < trans.size() && i < size_t(kStrikes); ++i) {
        // Skips the same entries StrikePoints() leaves out: a list of A, unset, C gives two
        // strikes.
        if (!trans[i]) continue;
        plat::SceneObject* strike = instantiate(*thunder);
        strike->transform().setPosition(trans[i]->position());
    }
}

void Boss2::reflect(plat::Reflector<Boss2>& r) {
    // The references under required() are used without a null check; cs, anim, rigi and agent are
    // filled by onCreate(), and gray and trans may be short.
    r.field("cs", &Boss2::cs)
        .field("anim", &Boss2::anim)
        .field("rigi", &Boss2::rigi)
        .field("agent", &Boss2::agent)
        .required("hp", &Boss2::hp)
        .required("hpTrans", &Boss2::hpTrans)
        .required("fireDam", &Boss2::fireDam)
        .required("poiDam", &Boss2::poiDam)
        .field("gray", &Boss2::gray)
        .required("weaponCc", &Boss2::weaponCc)
        .required("thunder", &Boss2::thunder)
        .field("trans", &Boss2::trans)
        .field("isDie", &Boss2::isDie)
        .field("fire", &Boss2::fire)
        .field("isFire", &Boss2::isFire)
        .field("poisoning", &Boss2::poisoning)
        .field("isPoi", &Boss2::isPoi)
        .field("dis", &Boss2::dis)
        .field("isAttack", &Boss2::isAttack)
        .field("targetFound", &Boss2::targetFound)
        .field("target", &Boss2::target)
        .field("rangeAttack", &Boss2::rangeAttack)
        .method("FireDamage", +[](Boss2& b) { b.startRoutine(b.FireDamage()); })
        .method("PoisoningDamage", +[](Boss2& b) { b.startRoutine(b.PoisoningDamage()); })
        .method("Destroythis", &Boss2::Destroythis)
        .method("startagain", &Boss2::startagain)
        .method("AttackEnter", &Boss2::AttackEnter)
        .method("AttackExit", &Boss2::AttackExit)
        .method("Skill", &Boss2::Skill);
}

static const bool registered = plat::registerComponent<Boss2>("Boss2");
