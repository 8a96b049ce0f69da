#pragma once
#include "platform/core/Behaviour.h"

// The exit of a level: once the level is open, the first collider to enter its trigger
// volume moves the game on to the next scene (LevelManager::next). It fires at most once;
// entries while the level is still closed leave it armed. Any collider counts.
class Transpoint : public plat::Behaviour {
public:
    bool next = false;  // fired already

    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Transpoint>& r);
};
