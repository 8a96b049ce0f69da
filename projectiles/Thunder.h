#pragma once
#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// A thunder strike placed on the ground: harmless for 2 s, then for half a second it shows
// its effect and hurts the player once if within 1.5 units (3D distance), then it is gone.
class Thunder : public plat::Behaviour {
public:
    static constexpr float kStrikeSeconds = 2;
    static constexpr float kRemoveSeconds = 2.5f;
    static constexpr float kReach = 1.5f;  // world units; hit when strictly closer
    static constexpr float kDamage = 3;

    float time = 0;                    // seconds of game time since creation
    plat::Ref<plat::SceneObject> ps;   // strike effect, shown from 2 s
    plat::Ref<JoyStickDemoCharacterController> Player;
    float dis = 0;                     // player to strike, world units, refreshed each frame
    bool attackOnece = false;          // the strike has hurt; it hurts at most once

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<Thunder>& r);
};
