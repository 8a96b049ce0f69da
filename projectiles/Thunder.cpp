/*
 * Waits out a delay, then shows a strike and tests the player's distance each frame until removal.
 * It uses no collider, so the reach is measured between the two transforms.
 */
#include "projectiles/Thunder.h"

#include <glm/geometric.hpp>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

void Thunder::onFirstFrame() {
    ps->setActive(false);
    Player = JoyStickDemoCharacterController::Registered();
}

void Thunder::onFrame() {
    // A scene without a hero: the strike still falls and goes, hurting nobody.
    if (Player) dis = glm::distance(Player->transform().position(), transform().position());
    time += plat::Time::frameTime();
    if (time >= kStrikeSeconds) {
        // Without a player dis stays 0, which is within reach, so the Player test is needed. The
        // flag is set only on a hit, so someone walking in at 2.3 s is still hurt.
        if (Player && dis < kReach && !attackOnece) {
            attackOnece = true;
            Player->state->DoDamage(kDamage);
        }
        // The effect's inactive state marks the first strike frame, so the sound must come before
        // setActive to play once.
        if (!ps->activeLocally()) plat::Sound::playAt("thunder", transform().position());
        ps->setActive(true);
    }
    if (time >= kRemoveSeconds) destroy(&sceneObject());
}

void Thunder::reflect(plat::Reflector<Thunder>& r) {
    r.field("time", &Thunder::time)
        .field("ps", &Thunder::ps)
        .field("Player", &Thunder::Player)
        .field("dis", &Thunder::dis)
        .field("attackOnece", &Thunder::attackOnece);
}

static const bool registered = plat::registerComponent<Thunder>("Thunder");
