#pragma once
#include "platform/core/Behaviour.h"

// The scene's experience multiplier, handed to the scene's player on the first frame.
// A scene without one leaves the player at the controller's own default.
class SceneSetting : public plat::Behaviour {
public:
    float expAdd = 0.8f;  // experience per point of damage dealt; the player keeps >= 0.01

    void onFirstFrame() override;
    static void reflect(plat::Reflector<SceneSetting>& r);
};
