#include "ui/Skill11.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill11::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill11::ThunderBall);
}

void Skill11::ThunderBall() { SkillCard::Take(&JoyStickDemoCharacterController::ThunderBall); }

void Skill11::reflect(plat::Reflector<Skill11>& r) {
    r.field("bt", &Skill11::bt).method("ThunderBall", &Skill11::ThunderBall);
}

static const bool registered = plat::registerComponent<Skill11>("Skill11");
