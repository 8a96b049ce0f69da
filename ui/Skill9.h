#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's JianQi.
class Skill9 : public plat::Behaviour {
public:
    void JianQi();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill9>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
