/*
 * Keeps a poison pool alive for a fixed time and poisons through contact entry. It has no
 * per-frame work: onFirstFrame schedules DES, and each contact goes to Enter.
 */
#include "projectiles/Venom.h"

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/physics/Collider.h"
#include "player/JoyStickDemoCharacterController.h"

void Venom::onFirstFrame() {
    callLater("DES", kLifeSeconds);
    plat::Sound::playAt("poison", transform().position());
}

void Venom::DES() { destroy(&sceneObject()); }

void Venom::Enter(plat::SceneObject& other) {
    Player = JoyStickDemoCharacterController::Registered();
    if (!Player) return;
    // Only the flag is set, so entering again while already poisoned just sets it to true once
    // more. A player at zero health is left alone.
    if (other.layer == plat::Layers::fromName("Player") && Player->state->Hp() > 0)
        Player->poisoning = true;
}

void Venom::onContactBegin(plat::Collider& other) { Enter(other.sceneObject()); }

void Venom::reflect(plat::Reflector<Venom>& r) {
    r.field("Player", &Venom::Player).method("DES", &Venom::DES);
}

static const bool registered = plat::registerComponent<Venom>("Venom");
