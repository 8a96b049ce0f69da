/*
 * Turns a weapon contact into damage on the player: Touch() filters by layer and by whether the
 * player is still alive, applies the damage, then plays the reaction if the player survives.
 */
#include "enemies/EnemyWeapon.h"

#include "core/GameManager.h"
#include "enemies/EnemyCommon.h"
#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "player/JoyStickDemoCharacterController.h"

void EnemyWeapon::onContactBegin(plat::Collider& other) {
    Touch(other.sceneObject(), other.transform().position());
}

void EnemyWeapon::Touch(plat::SceneObject& other, const glm::vec3& otherPosition) {
    if (!EnemyCommon::HasPlayer()) return;
    Player = JoyStickDemoCharacterController::Registered();
    if (other.layer != plat::Layers::fromName("Player")) return;
    if (Player->isDie) return;
    Player->state->DoDamage(cs->Attack());
    if (Player->state->Hp() > 0) {
        // A player in the middle of an attack takes the damage without having the animation
        // interrupted.
        if (!Player->IsAttacking()) Player->_animator->crossFade("Hit", kHitFade);
        const glm::vec3 at = transform().position();
        // The effect points from the touched object towards the weapon, with a zero direction if
        // the two positions coincide.
        Player->PlayHitEffect(at, EnemyCommon::Normalized(at - otherPosition));
    }
}

void EnemyWeapon::reflect(plat::Reflector<EnemyWeapon>& r) {
    r.required("cs", &EnemyWeapon::cs).field("Player", &EnemyWeapon::Player);
}

static const bool registered = plat::registerComponent<EnemyWeapon>("EnemyWeapon");
