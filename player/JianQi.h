#pragma once
#include "platform/core/Behaviour.h"
#include "platform/physics/RigidBody.h"

// The sword wave launched by an attack: it flies straight on along its own forward and
// vanishes after a second whatever it hits. Enemies take its trigger volume on the
// "PlayerWeapon" layer as a weapon hit.
class JianQi : public plat::Behaviour {
public:
    static constexpr float kSpeed = 5;            // units per second along its own forward
    static constexpr float kLifetimeSeconds = 1;  // game time

    plat::Ref<plat::RigidBody> rigi;
    float time = 0;  // seconds of game time since the first frame

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<JianQi>& r);
};
