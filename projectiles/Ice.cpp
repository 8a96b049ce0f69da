/*
 * Times an ice spike by its own frame counter and wounds through the contact-stay callback.
 * onFrame advances time, and StayIn compares it with the damage window.
 */
#include "projectiles/Ice.h"

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void Ice::onFirstFrame() {
    time = 0;
    player = JoyStickDemoCharacterController::Registered();
    plat::Sound::playAt("ice", transform().position(), 0.8f);
}

void Ice::onFrame() {
    time += plat::Time::frameTime();
    if (time >= kRemoveSeconds) destroy(&sceneObject());
}

void Ice::StayIn(plat::SceneObject& other) {
    if (!player) return;  // a scene without a hero
    if (other.layer != plat::Layers::fromName("Player") || isDamage) return;
    if (time < kWindowOpenSeconds || time > kWindowCloseSeconds) return;
    // Contacts repeat while the player stands inside, so without this flag each step in the window
    // would take another 3 health.
    isDamage = true;
    player->state->DoDamage(kDamage);
    const float hp = player->state->Hp();
    // A living player in mid-attack loses health but does not flinch; at zero health "die" is set
    // even during an attack.
    if (hp > 0 && player->IsAttacking()) return;
    player->_animator->setTrigger(hp > 0 ? "hit" : "die");
}

void Ice::onContactStay(plat::Collider& other) { StayIn(other.sceneObject()); }

void Ice::reflect(plat::Reflector<Ice>& r) {
    r.field("isDamage", &Ice::isDamage).field("time", &Ice::time).field("player", &Ice::player);
}

static const bool registered = plat::registerComponent<Ice>("Ice");
