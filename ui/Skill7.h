#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's Attack1.
class Skill7 : public plat::Behaviour {
public:
    void Attack1();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill7>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
