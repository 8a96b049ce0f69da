#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's Bloodthirstyv.
class Skill10 : public plat::Behaviour {
public:
    void Bloodthirstyv();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill10>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
