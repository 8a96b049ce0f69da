#include "ui/Skill13.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill13::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill13::SprintDis);
}

void Skill13::SprintDis() { SkillCard::Take(&JoyStickDemoCharacterController::SprintDis); }

void Skill13::reflect(plat::Reflector<Skill13>& r) {
    r.field("bt", &Skill13::bt).method("SprintDis", &Skill13::SprintDis);
}

static const bool registered = plat::registerComponent<Skill13>("Skill13");
