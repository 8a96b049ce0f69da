#pragma once
#include "platform/core/Behaviour.h"

// Spins its object about its own vertical axis at 30 degrees per second of game time, so it
// stands still while game time is stopped.
class ShieldRotate : public plat::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 30;

    void onFrame() override;
    static void reflect(plat::Reflector<ShieldRotate>&) {}
};
