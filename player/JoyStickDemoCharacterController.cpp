#include "player/JoyStickDemoCharacterController.h"

#include "core/GameManager.h"
#include "platform/core/Reflector.h"

void JoyStickDemoCharacterController::onCreate() { nav = component<plat::NavAgent>(); }

void JoyStickDemoCharacterController::onFirstFrame() {
    if (GameManager::Instance()) GameManager::Instance()->RisPlayer(this);
}

void JoyStickDemoCharacterController::reflect(plat::Reflector<JoyStickDemoCharacterController>& r) {
    r.field("nav", &JoyStickDemoCharacterController::nav);
}

static const bool registered =
    plat::registerComponent<JoyStickDemoCharacterController>("JoyStickDemoCharacterController");
