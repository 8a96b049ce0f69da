#include "levels/SceneSetting.h"

#include "platform/core/Api.h"
#include "platform/core/Reflector.h"
#include "platform/services/Log.h"
#include "player/JoyStickDemoCharacterController.h"

void SceneSetting::onFirstFrame() {
    JoyStickDemoCharacterController* player = plat::findFirst<JoyStickDemoCharacterController>();
    if (!player) return;  // a scene without a player: nothing to hand over
    // Called by its registered name while the controller's header does not offer it yet.
    const plat::MethodInfo* setAddExp = player->typeInfo()->method("SetAddExp");
    plat::Value result;
    const plat::Value args[] = {plat::Value(expAdd)};
    if (!setAddExp || !setAddExp->call(player, args, result)) {
        plat::Log::warn("SceneSetting on \"" + sceneObject().name +
                        "\": the player controller has no SetAddExp(float); multiplier not set");
    }
}

void SceneSetting::reflect(plat::Reflector<SceneSetting>& r) { r.field("expAdd", &SceneSetting::expAdd); }

static const bool registered = plat::registerComponent<SceneSetting>("SceneSetting");
