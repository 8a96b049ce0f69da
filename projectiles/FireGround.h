#pragma once
#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// The storm's burning ground: unlit for 2 s, then it shows its flames and sets a living
// player who steps in burning, until it is gone at 5 s. A player already standing on it
// when it lights is not set burning until they step out and in again.
class FireGround : public plat::Behaviour {
public:
    static constexpr float kLightSeconds = 2;
    static constexpr float kLifeSeconds = 5;

    plat::Ref<JoyStickDemoCharacterController> Player;
    float time = 0;                   // seconds of game time since creation
    bool fire = false;                // burning, from 2 s
    plat::Ref<plat::SceneObject> ps;  // the flames; hidden in the template, shown from 2 s

    void DES();
    // A collider entering the patch's volume.
    void Enter(plat::SceneObject& other);

    void onFirstFrame() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<FireGround>& r);
};
