#pragma once
#include "platform/core/Behaviour.h"

// A dead flag that scenes may carry on a character. Nothing in the game reads it; it is kept
// so that data naming it still loads.
class State : public plat::Behaviour {
public:
    bool isDie = false;

    static void reflect(plat::Reflector<State>& r);
};
