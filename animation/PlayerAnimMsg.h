#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Routine.h"

class JoyStickDemoCharacterController;

// Receives the hero's attack-clip events on the model object (the one with the animator):
// AttackEnter opens the attack window and dashes, AttackExit closes it, WeaponSamll puts
// the weapon and the attack range back to their size at creation.
class PlayerAnimMsg : public plat::Behaviour {
public:
    static constexpr int kDashFrames = 8;
    static constexpr float kForwardPush = 5;  // units per second along the body's forward

    plat::Ref<plat::ParticleEffect> ps1, ps2;   // the weapon's two trails
    plat::Ref<JoyStickDemoCharacterController> Player;
    plat::Ref<plat::CapsuleCollider> weaponCc;  // the weapon's hit volume, open only in the attack window
    plat::Ref<plat::RigidBody> rigi;            // the player's body (nearest up the hierarchy)
    glm::vec3 t{0};  // the player's movement direction, normalised (zero stays zero)

    void AttackEnter();
    void AttackExit();
    void WeaponSamll();

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<PlayerAnimMsg>& r);

private:
    plat::Routine Dash();
};
