#include "ui/Skill9.h"

#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"

void Skill9::onFirstFrame() {
    // Added after the manager's own listener, which was added when the card was drawn.
    bt = component<plat::Button>();
    if (bt) bt->onPress.addListener(*this, &Skill9::JianQi);
}

void Skill9::JianQi() { SkillCard::Take(&JoyStickDemoCharacterController::JianQi); }

void Skill9::reflect(plat::Reflector<Skill9>& r) {
    r.field("bt", &Skill9::bt).method("JianQi", &Skill9::JianQi);
}

static const bool registered = plat::registerComponent<Skill9>("Skill9");
