#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's PoiBall.
class Skill6 : public plat::Behaviour {
public:
    void PoiBallOpen();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill6>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
