/*
 * Passes expAdd to the first player controller found, once, on this component's first frame; a
 * later change to expAdd is not passed on from here.
 */
#include "levels/SceneSetting.h"

#include "platform/world/Api.h"
#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"

void SceneSetting::onFirstFrame() {
    // A scene without a player: nothing to hand over.
    if (auto* player = plat::findFirst<JoyStickDemoCharacterController>()) player->SetAddExp(expAdd);
}

void SceneSetting::reflect(plat::Reflector<SceneSetting>& r) { r.field("expAdd", &SceneSetting::expAdd); }

static const bool registered = plat::registerComponent<SceneSetting>("SceneSetting");
