#pragma once
#include "platform/core/Behaviour.h"

// A marker component without fields or behaviour; scenes may carry it, nothing reads it.
class PlayerWeaponController : public plat::Behaviour {
public:
    static void reflect(plat::Reflector<PlayerWeaponController>&) {}
};
