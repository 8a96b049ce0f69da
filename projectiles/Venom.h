#pragma once
#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// A poison pool: for 5 s, a living player stepping in is poisoned (each entry asks again).
class Venom : public plat::Behaviour {
public:
    static constexpr float kLifeSeconds = 5;

    plat::Ref<JoyStickDemoCharacterController> Player;

    void DES();
    // A collider entering the pool's volume.
    void Enter(plat::SceneObject& other);

    void onFirstFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Venom>& r);
};
