#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// Skill card: taking it calls the player's SprintDis.
class Skill13 : public plat::Behaviour {
public:
    void SprintDis();

    void onFirstFrame() override;
    static void reflect(plat::Reflector<Skill13>& r);

private:
    plat::Ref<plat::Button> bt;  // this card's button
};
