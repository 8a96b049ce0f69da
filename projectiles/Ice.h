#pragma once
#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// An ice spike: it wounds a player standing in it once, between 0.5 s and 1.0 s after it
// appeared (both ends included), and is gone at 2 s.
class Ice : public plat::Behaviour {
public:
    static constexpr float kWindowOpenSeconds = 0.5f;
    static constexpr float kWindowCloseSeconds = 1.0f;
    static constexpr float kRemoveSeconds = 2;
    static constexpr float kDamage = 3;

    bool isDamage = false;  // the spike has hurt; it hurts at most once
    float time = 0;         // seconds of game time since the first frame
    plat::Ref<JoyStickDemoCharacterController> player;

    // A collider staying in the spike's volume (every physics step of the overlap). The
    // window is read on the timer as the last frame left it.
    void StayIn(plat::SceneObject& other);

    void onFirstFrame() override;
    void onFrame() override;
    void onContactStay(plat::Collider& other) override;
    static void reflect(plat::Reflector<Ice>& r);
};
