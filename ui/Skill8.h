#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's LevelUpSpeed.
class Skill8 : public plat::Behaviour {
public:
    void LevelUpSpeed();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill8>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
