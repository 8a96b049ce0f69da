/*
 * Sends the hero on to the next level when it touches an exit while the LevelManager reports the
 * level open.
 */
#include "levels/Transpoint.h"

#include "levels/LevelManager.h"
#include "core/GameManager.h"
#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

bool Transpoint::IsHero(const plat::Collider& other) {
    const plat::Behaviour* hero = GameManager::RegisteredPlayer();
    // Compares object addresses, so a collider on a child object of the player does not match.
    return hero && &other.sceneObject() == &hero->sceneObject();
}

void Transpoint::onContactBegin(plat::Collider& other) {
    LevelManager* flow = LevelManager::Instance();
    if (!flow || !flow->open || next || !IsHero(other)) return;
    // Set before the switch is requested, because contacts can still arrive until the scene is
    // replaced.
    next = true;
    plat::Sound::play("level_passed");
    flow->next();
}

void Transpoint::reflect(plat::Reflector<Transpoint>& r) { r.field("next", &Transpoint::next); }

static const bool registered = plat::registerComponent<Transpoint>("Transpoint");
