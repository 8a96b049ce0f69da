#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's HZ.
class Skill5 : public plat::Behaviour {
public:
    void HZ();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill5>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
