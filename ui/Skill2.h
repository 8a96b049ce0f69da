#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's SpeedUp.
class Skill2 : public plat::Behaviour {
public:
    void SpeedUpUp();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill2>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
