#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's MaxHpUp.
class Skill12 : public plat::Behaviour {
public:
    void MaxHpUp();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill12>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
