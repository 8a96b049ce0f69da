#pragma once
#include "platform/core/Behaviour.h"

// The exit of a level: once the level is open, the hero entering its trigger volume moves
// the game on to the next scene (LevelManager::next). It fires at most once; entries while
// the level is still closed leave it armed. Only the hero's own body counts: a sword wave, a
// skill ball or an enemy reaching the volume does nothing.
class Transpoint : public plat::Behaviour {
public:
    bool next = false;  // fired already

    // True when `other` is the body collider of the registered player (the collider on the
    // player controller's own object), the only thing that may pass through an exit.
    static bool IsHero(const plat::Collider& other);

    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Transpoint>& r);
};
