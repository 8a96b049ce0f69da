#include "camera/CameraController.h"

#include "core/GameManager.h"
#include "platform/core/Reflector.h"
#include "player/JoyStickDemoCharacterController.h"

void CameraController::onFirstFrame() { transform().setLocalEulerAngles(rotate); }

void CameraController::onFrame() {
    // Until the scene's player registers (or after it is gone) the camera stays where it is.
    GameManager* game = GameManager::Instance();
    if (!game || !game->Player) return;
    transform().setPosition(game->Player->transform().position() + dis);
}

void CameraController::reflect(plat::Reflector<CameraController>& r) {
    r.field("dis", &CameraController::dis).field("rotate", &CameraController::rotate);
}

static const bool registered = plat::registerComponent<CameraController>("CameraController");
