#include "ui/Skill7.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill7::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill7::Attack1);
}

void Skill7::Attack1() { SkillCard::Take(&JoyStickDemoCharacterController::Attack1); }

void Skill7::reflect(plat::Reflector<Skill7>& r) {
    r.field("bt", &Skill7::bt).method("Attack1", &Skill7::Attack1);
}

static const bool registered = plat::registerComponent<Skill7>("Skill7");
