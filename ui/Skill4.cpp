#include "ui/Skill4.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill4::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill4::HpUp);
}

void Skill4::HpUp() { SkillCard::Take(&JoyStickDemoCharacterController::HpUp); }

void Skill4::reflect(plat::Reflector<Skill4>& r) {
    r.field("bt", &Skill4::bt).method("HpUp", &Skill4::HpUp);
}

static const bool registered = plat::registerComponent<Skill4>("Skill4");
