#pragma once
#include <glm/vec3.hpp>

#include "core/CharacterState.h"
#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// The melee kinds' weapon volume: while its collider is enabled (between the attack's
// AttackEnter and AttackExit events) a touch of the player's collider deals the owner's
// Attack to the player, with the hit reaction and effect while the player survives.
class EnemyWeapon : public plat::Behaviour {
public:
    static constexpr float kHitFade = 0.1f;  // cross-fade to "Hit", fraction of the state

    plat::Ref<CharacterState> cs;  // the owning enemy's stats (editor)

    // A contact that began with `other`, whose transform stands at `otherPosition`.
    void Touch(plat::SceneObject& other, const glm::vec3& otherPosition);

    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<EnemyWeapon>& r);

private:
    plat::Ref<JoyStickDemoCharacterController> Player;
};
