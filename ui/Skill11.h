#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's ThunderBall.
class Skill11 : public plat::Behaviour {
public:
    void ThunderBall();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill11>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
