#include "ui/Skill6.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill6::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill6::PoiBallOpen);
}

void Skill6::PoiBallOpen() { SkillCard::Take(&JoyStickDemoCharacterController::PoiBall); }

void Skill6::reflect(plat::Reflector<Skill6>& r) {
    r.field("bt", &Skill6::bt).method("PoiBallOpen", &Skill6::PoiBallOpen);
}

static const bool registered = plat::registerComponent<Skill6>("Skill6");
