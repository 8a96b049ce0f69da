#include "ui/Skill12.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill12::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill12::MaxHpUp);
}

void Skill12::MaxHpUp() { SkillCard::Take(&JoyStickDemoCharacterController::MaxHpUp); }

void Skill12::reflect(plat::Reflector<Skill12>& r) {
    r.field("bt", &Skill12::bt).method("MaxHpUp", &Skill12::MaxHpUp);
}

static const bool registered = plat::registerComponent<Skill12>("Skill12");
