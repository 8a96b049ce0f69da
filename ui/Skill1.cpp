#include "ui/Skill1.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill1::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill1::FireBallUp);
}

void Skill1::FireBallUp() { SkillCard::Take(&JoyStickDemoCharacterController::FireBall); }

void Skill1::reflect(plat::Reflector<Skill1>& r) {
    r.field("bt", &Skill1::bt).method("FireBallUp", &Skill1::FireBallUp);
}

static const bool registered = plat::registerComponent<Skill1>("Skill1");
