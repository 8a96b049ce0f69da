/*
 * Runs a patch of fire on two timers: a delayed DES removes it, while onFrame adds up time and
 * lights it. A contact goes through Enter, which only raises the player's own fire flag.
 */
#include "projectiles/FireGround.h"

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void FireGround::onFirstFrame() {
    callLater("DES", kLifeSeconds);
    plat::Sound::playAt("fire_ground", transform().position());
}

void FireGround::onFrame() {
    time += plat::Time::frameTime();
    // True on every frame from the threshold on; repeating the two settings changes nothing.
    if (time >= kLightSeconds) {
        ps->setActive(true);
        fire = true;
    }
}

void FireGround::DES() { destroy(&sceneObject()); }

void FireGround::Enter(plat::SceneObject& other) {
    Player = JoyStickDemoCharacterController::Registered();
    if (!Player) return;
    // An entry at 1.9 s is ignored because fire is still false; one at 2.1 s sets a living player
    // burning.
    if (other.layer == plat::Layers::fromName("Player") && fire && Player->state->Hp() > 0)
        Player->fire = true;
}

void FireGround::onContactBegin(plat::Collider& other) { Enter(other.sceneObject()); }

void FireGround::reflect(plat::Reflector<FireGround>& r) {
    r.field("Player", &FireGround::Player)
        .field("time", &FireGround::time)
        .field("fire", &FireGround::fire)
        .field("ps", &FireGround::ps)
        .method("DES", &FireGround::DES);
}

static const bool registered = plat::registerComponent<FireGround>("FireGround");
