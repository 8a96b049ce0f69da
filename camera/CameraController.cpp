#include "camera/CameraController.h"

#include "core/GameManager.h"
#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"

void CameraController::onFirstFrame() { transform().setLocalEulerAngles(rotate); }

void CameraController::onFrame() {
    // Until the scene's player registers (or after it is gone) the camera stays where it is.
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    if (!player) return;
    transform().setPosition(player->transform().position() + dis);
}

void CameraController::reflect(plat::Reflector<CameraController>& r) {
    // Fixed values: readable by tools and scripts, never set from scene data.
    r.property("dis", [](CameraController& c) { return c.dis; })
        .property("rotate", [](CameraController& c) { return c.rotate; });
}

static const bool registered = plat::registerComponent<CameraController>("CameraController");
