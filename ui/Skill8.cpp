#include "ui/Skill8.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill8::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill8::LevelUpSpeed);
}

void Skill8::LevelUpSpeed() { SkillCard::Take(&JoyStickDemoCharacterController::LevelUpSpeed); }

void Skill8::reflect(plat::Reflector<Skill8>& r) {
    r.field("bt", &Skill8::bt).method("LevelUpSpeed", &Skill8::LevelUpSpeed);
}

static const bool registered = plat::registerComponent<Skill8>("Skill8");
