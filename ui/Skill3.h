#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's ShieldGet.
class Skill3 : public plat::Behaviour {
public:
    void ShieldUp();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill3>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
