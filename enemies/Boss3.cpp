/*
 * Runs a caster boss that walks after the player and casts on a timer. Each frame updates the
 * health bar, then moves and perhaps casts, then checks for death, then starts any requested burn
 * or poison. Attack() comes before Die(), so a boss whose health has just run out can still act in
 * that frame; from the next one isDie stops it. Hit() feeds this loop from contacts: it lowers
 * health directly and leaves burn and poison as flags for State().
 */
#include "enemies/Boss3.h"

#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "ui/HitFeedback.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void Boss3::onCreate() {
    cs = component<CharacterState>();
    nav = component<plat::NavAgent>();
    anim = component<plat::Animator>();
    const int points = IcePoints();
    if (points < kIceSpikes) {
        // Switching the boss off instead would leave its level impossible to clear.
        plat::Log::warn("Boss3 '" + sceneObject().name + "': \"iceTransforms\" has " +
                        std::to_string(points) + " of its 3 ice points; it fights with what it has" +
                        (points == 0 ? ", casting thunder instead of ice" : "") +
                        " (give the list three entries)");
    }
}

int Boss3::IcePoints() const { return EnemyCommon::SetEntries(iceTransforms, kIceSpikes); }

void Boss3::onFrame() {
    HpUpdate();
    Attack();
    Die();
    State();
}

void Boss3::HpUpdate() {
    EnemyCommon::TurnToCamera(*hpBarTransform, barFacing);
    EnemyCommon::FillHealthBar(*this);
}

void Boss3::Attack() {
    if (!EnemyCommon::HasPlayer()) return;
    rangNum = float(plat::Random::range(0, 20));
    const glm::vec3 playerPos = EnemyCommon::Player().transform().position();
    dis = glm::distance(transform().position(), playerPos);
    // Out of range the timer keeps its value: with a period of 3, leaving at 2 s and coming back
    // means a cast after 1 more second.
    if (dis > kRange || isDie) return;
    attackTime += plat::Time::frameTime();
    if (attackTime >= waitAttackTime) {
        // Draws 0 to 5 cast poison, 6 to 10 storm, 11 to 15 thunder and 16 to 19 ice. With no ice
        // point set, 11 to 19 all cast thunder.
        if (rangNum <= 5) PoiAttack();
        else if (rangNum <= 10) StormAttack();
        else if (rangNum <= 15 || IcePoints() == 0) ThunderAttack();
        else iceAttack();
        HitFeedback::BossSkill(transform(), "boss3_skill");
        HitFeedback::RangedAttack(sceneObject());
        // Overshoot is dropped, not carried over: a cast at 3.02 s restarts from 0.
        attackTime = 0;
    }
    // A cast has just reset attackTime, so with a positive waitAttackTime the first test holds
    // here and the animator state alone decides between walking and standing still.
    if (attackTime < waitAttackTime && !anim->currentState().isTag("Attack")) {
        if (dis <= nav->stoppingDistance) {
            nav->speed = 0;
            anim->setFloat("speed", 0);
        } else {
            nav->speed = kWalkSpeed;
            anim->setFloat("speed", 1);
            nav->setDestination(playerPos);
        }
    } else {
        nav->speed = 0;
        anim->setFloat("speed", 0);
    }
    // Runs after both branches, so the boss also keeps turning to the player while it stands or
    // attacks.
    transform().lookAt(playerPos);
}

void Boss3::Die() {
    // onFrame() calls this every frame; the isDie test keeps the removal timer and life steal to a
    // single run.
    if (cs->Hp() > 0 || isDie) return;
    hpBarTransform->sceneObject().setActive(false);
    gray->setActive(true);
    EnemyCommon::Pulse();
    anim->setTrigger("die");
    isDie = true;
    callLater("Destroythis", EnemyCommon::kRemoveSeconds);
    EnemyCommon::LifeSteal();
}

void Boss3::State() { EnemyCommon::StartDamageOverTime(*this); }

void Boss3::PoiAttack() {
    anim->setTrigger("attack");
    plat::SceneObject* shot = instantiate(*poi);
    plat::Transform& t = shot->transform();
    // Only the direction matters here: the target is offset from the shot's own position, so the
    // shot ends up parallel to arrowTransform's forward. The move on the next line changes its
    // place and not its heading.
    t.lookAt(t.position() + arrowTransform->forward());
    t.setPosition(arrowTransform->position());
}

void Boss3::StormAttack() {
    // Attack() has already checked for a player, but reflect() also exposes this method by name,
    // so it checks for itself.
    if (!EnemyCommon::HasPlayer()) return;
    anim->setTrigger("attack");
    plat::SceneObject* s = instantiate(*storm);
    // The position is read once, at the cast; nothing here makes the storm follow the player.
    s->transform().setPosition(EnemyCommon::Player().transform().position());
}

void Boss3::ThunderAttack() {
    if (!EnemyCommon::HasPlayer()) return;
    plat::SceneObject* s = instantiate(*thunder);
    s->transform().setPosition(EnemyCommon::Player().transform().position());
    anim->setTrigger("attack");
}

void Boss3::iceAttack() {
    anim->setTrigger("attack");
    for (size_t i = 0; i < iceTransforms.size() && i < size_t(kIceSpikes); ++i) {
        if (!iceTransforms[i]) continue;
        plat::SceneObject* s = instantiate(*ice);
        s->transform().setPosition(iceTransforms[i]->position());
    }
}

void Boss3::onContactBegin(plat::Collider& other) { Hit(other.sceneObject()); }

void Boss3::Hit(plat::SceneObject& other) {
    if (!EnemyCommon::HasPlayer()) return;
    if (isDie) return;
    JoyStickDemoCharacterController& player = EnemyCommon::Player();
    // Health is read when react() is called, not here, so a thunder ball must do its damage first.
    // If that damage kills, this sets the die trigger at once and Die() does the rest from
    // onFrame().
    const auto react = [&] { anim->setTrigger(cs->Hp() > 0 && !isDie ? "hit" : "die"); };
    if (other.layer == plat::Layers::fromName("PlayerWeapon")) {
        const float a = player.state->Attack();
        EnemyCommon::Pulse();
        player.AddExp(a);
        cs->DoDamage(a);
        // Unlike react(), a killing weapon blow sets no trigger here and leaves "die" to Die().
        if (cs->Hp() > 0) anim->setTrigger("hit");
    }
    if (other.tag == "FireBall") {
        fire = true;
        react();
    }
    if (other.tag == "ThunderBall") {
        const float t = player.state->ThunderBallDam();
        player.AddExp(t);
        cs->DoDamage(t);
        react();
    }
    if (other.tag == "PoiBall") {
        poisoning = true;
        react();
    }
}

plat::Routine Boss3::FireDamage() {
    return EnemyCommon::Ticks(*this, &Boss3::isFire, &Boss3::fireDam, &CharacterState::FireBallDam);
}

plat::Routine Boss3::PoisoningDamage() {
    return EnemyCommon::Ticks(*this, &Boss3::isPoi, &Boss3::poiDam, &CharacterState::PoiBallDam);
}

void Boss3::Destroythis() { destroy(&sceneObject()); }

void Boss3::reflect(plat::Reflector<Boss3>& r) {
    // The references under required() are used without a null check; cs, anim and nav are filled
    // by onCreate(), and iceTransforms may be short or have unset entries.
    r.field("cs", &Boss3::cs)
        .field("anim", &Boss3::anim)
        .field("nav", &Boss3::nav)
        .required("hp", &Boss3::hp)
        .required("hpBarTransform", &Boss3::hpBarTransform)
        .required("fireDam", &Boss3::fireDam)
        .required("poiDam", &Boss3::poiDam)
        .required("gray", &Boss3::gray)
        .field("waitAttackTime", &Boss3::waitAttackTime)
        .required("poi", &Boss3::poi)
        .required("storm", &Boss3::storm)
        .required("thunder", &Boss3::thunder)
        .required("ice", &Boss3::ice)
        .field("iceTransforms", &Boss3::iceTransforms)
        .required("arrowTransform", &Boss3::arrowTransform)
        .field("isDie", &Boss3::isDie)
        .field("fire", &Boss3::fire)
        .field("isFire", &Boss3::isFire)
        .field("poisoning", &Boss3::poisoning)
        .field("isPoi", &Boss3::isPoi)
        .field("dis", &Boss3::dis)
        .field("attackTime", &Boss3::attackTime)
        .field("rangNum", &Boss3::rangNum)
        .method("HpUpdate", &Boss3::HpUpdate)
        .method("Attack", &Boss3::Attack)
        .method("Die", &Boss3::Die)
        .method("State", &Boss3::State)
        .method("PoiAttack", &Boss3::PoiAttack)
        .method("StormAttack", &Boss3::StormAttack)
        .method("ThunderAttack", &Boss3::ThunderAttack)
        .method("iceAttack", &Boss3::iceAttack)
        .method("FireDamage", +[](Boss3& b) { b.startRoutine(b.FireDamage()); })
        .method("PoisoningDamage", +[](Boss3& b) { b.startRoutine(b.PoisoningDamage()); })
        .method("Destroythis", &Boss3::Destroythis);
}

static const bool registered = plat::registerComponent<Boss3>("Boss3");
