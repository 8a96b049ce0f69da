#pragma once
#include "platform/core/Behaviour.h"

// The final exit: once the level is open, the hero entering its trigger volume erases all
// progress and starts again from the first level (LevelManager::reStart). It fires at most
// once; entries while the level is still closed leave it armed. Only the hero's body counts
// (Transpoint::IsHero).
class TranspointOne : public plat::Behaviour {
public:
    bool next = false;  // fired already

    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<TranspointOne>& r);
};
