#include "ui/Skill2.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill2::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill2::SpeedUpUp);
}

void Skill2::SpeedUpUp() { SkillCard::Take(&JoyStickDemoCharacterController::SpeedUp); }

void Skill2::reflect(plat::Reflector<Skill2>& r) {
    r.field("bt", &Skill2::bt).method("SpeedUpUp", &Skill2::SpeedUpUp);
}

static const bool registered = plat::registerComponent<Skill2>("Skill2");
