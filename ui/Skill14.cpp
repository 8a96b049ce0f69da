#include "ui/Skill14.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill14::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill14::DamBody);
}

void Skill14::DamBody() { SkillCard::Take(&JoyStickDemoCharacterController::DamBody); }

void Skill14::reflect(plat::Reflector<Skill14>& r) {
    r.field("bt", &Skill14::bt).method("DamBody", &Skill14::DamBody);
}

static const bool registered = plat::registerComponent<Skill14>("Skill14");
