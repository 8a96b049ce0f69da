#include "ui/Skill5.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill5::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill5::HZ);
}

void Skill5::HZ() { SkillCard::Take(&JoyStickDemoCharacterController::HZ); }

void Skill5::reflect(plat::Reflector<Skill5>& r) {
    r.field("bt", &Skill5::bt).method("HZ", &Skill5::HZ);
}

static const bool registered = plat::registerComponent<Skill5>("Skill5");
