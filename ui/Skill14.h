#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's DamBody.
class Skill14 : public plat::Behaviour {
public:
    void DamBody();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill14>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
