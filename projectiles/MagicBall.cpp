/*
 * Lobs a poison ball at the spot where the player stood on its first frame. onFirstFrame computes
 * the launch, and onFrame advances position and velocity through Parabola until the ball is down
 * to dest.y, where it leaves a pool. A contact with the player's layer before that raises the
 * poisoning flag and destroys the ball without making a pool.
 */
#include "projectiles/MagicBall.h"

#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"
#include "projectiles/Parabola.h"

glm::vec3 MagicBall::GetParabolaInitVelocity(const glm::vec3& from, const glm::vec3& to,
                                             float gravity, float heightOff, float rangeOff) {
    return Parabola::InitVelocity(from, to, gravity, heightOff, rangeOff);
}

glm::vec3 MagicBall::GetParabolaNextPosition(const glm::vec3& position,
                                             const glm::vec3& velocity, float gravity,
                                             float time) {
    return Parabola::NextPosition(position, velocity, gravity, time);
}

void MagicBall::onFirstFrame() {
    Player = JoyStickDemoCharacterController::Registered();
    // Returning here leaves attack false, so a ball without a target cannot poison through a later
    // contact.
    if (!Player) {  // nothing to fly at: a scene without a hero
        destroy(&sceneObject());
        return;
    }
    dest = Player->transform().position();
    position = transform().position();
    velocity = GetParabolaInitVelocity(position, dest, gravity, hight, 0);
    attack = true;
}

void MagicBall::onFrame() {
    const float dt = plat::Time::frameTime();
    // Tested before the step, so the landing is handled one frame after the ball crosses the
    // height: with dest.y 0, a step to -0.05 is drawn first and the pool comes on the next frame.
    // A ball launched at or below dest.y lands at once.
    if (position.y <= dest.y) {
        attack = false;
        plat::SceneObject* pool = instantiate(*poi);
        // The pool takes the ball's actual end point, not dest, so it can lie slightly below the
        // target height.
        pool->transform().setPosition(transform().position());
        destroy(&sceneObject());
        return;
    }
    Parabola::Fly(transform(), position, velocity, dest, gravity, dt);
}

void MagicBall::onContactBegin(plat::Collider& other) {
    Player = JoyStickDemoCharacterController::Registered();
    if (!Player) return;
    if (!attack) return;
    if (other.sceneObject().layer != plat::Layers::fromName("Player")) return;
    // No health is taken here; the hit only sets the player's flag.
    Player->poisoning = true;
    attack = false;  // a ball hurts once, even if another entry comes before it is gone
    destroy(&sceneObject());
}

void MagicBall::Bom() { destroy(&sceneObject()); }

void MagicBall::reflect(plat::Reflector<MagicBall>& r) {
    r.field("hight", &MagicBall::hight)
        .field("gravity", &MagicBall::gravity)
        .field("position", &MagicBall::position)
        .field("dest", &MagicBall::dest)
        .field("velocity", &MagicBall::velocity)
        .field("attack", &MagicBall::attack)
        .field("Player", &MagicBall::Player)
        .field("poi", &MagicBall::poi)
        .staticMethod("GetParabolaInitVelocity", &MagicBall::GetParabolaInitVelocity)
        .staticMethod("GetParabolaNextPosition", &MagicBall::GetParabolaNextPosition)
        .method("Bom", &MagicBall::Bom);
}

static const bool registered = plat::registerComponent<MagicBall>("MagicBall");
