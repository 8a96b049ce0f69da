#include "ui/Skill10.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill10::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill10::Bloodthirstyv);
}

void Skill10::Bloodthirstyv() { SkillCard::Take(&JoyStickDemoCharacterController::Bloodthirstyv); }

void Skill10::reflect(plat::Reflector<Skill10>& r) {
    r.field("bt", &Skill10::bt).method("Bloodthirstyv", &Skill10::Bloodthirstyv);
}

static const bool registered = plat::registerComponent<Skill10>("Skill10");
