#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's FireBall.
class Skill1 : public plat::Behaviour {
public:
    void FireBallUp();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill1>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
