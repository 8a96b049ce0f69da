#include "ui/Skill3.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill3::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill3::ShieldUp);
}

void Skill3::ShieldUp() { SkillCard::Take(&JoyStickDemoCharacterController::ShieldGet); }

void Skill3::reflect(plat::Reflector<Skill3>& r) {
    r.field("bt", &Skill3::bt).method("ShieldUp", &Skill3::ShieldUp);
}

static const bool registered = plat::registerComponent<Skill3>("Skill3");
