#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's HpUp.
class Skill4 : public plat::Behaviour {
public:
    void HpUp();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill4>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
