/*
 * Flies an arrow at the spot where the player stood on its first frame and turns a confirmed
 * contact into damage. onFirstFrame fixes dest, position and velocity; onFrame then steps those
 * fields and writes the transform from them. The flag attack gates the contact handler, while
 * _isHit stops the flight once the arrow sticks. Landing and sticking both end in a delayed Bom.
 */
#include "projectiles/Arrow.h"

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"
#include "projectiles/Parabola.h"

glm::vec3 Arrow::GetParabolaInitVelocity(const glm::vec3& from, const glm::vec3& to,
                                         float gravity, float heightOff, float rangeOff) {
    return Parabola::InitVelocity(from, to, gravity, heightOff, rangeOff);
}

glm::vec3 Arrow::GetParabolaNextPosition(const glm::vec3& position, const glm::vec3& velocity,
                                         float gravity, float time) {
    return Parabola::NextPosition(position, velocity, gravity, time);
}

void Arrow::onFirstFrame() {
    Player = JoyStickDemoCharacterController::Registered();
    if (!Player) {  // nothing to fly at: a scene without a hero
        destroy(&sceneObject());
        return;
    }
    dest = Player->transform().position();
    position = transform().position();
    velocity = GetParabolaInitVelocity(position, dest, gravity, hight, 0);
    attack = true;
}

void Arrow::onFrame() {
    const float dt = plat::Time::frameTime();
    // The launch point has to be above dest.y, because an arrow at or below that height counts as
    // landed on its first frame.
    if (position.y <= dest.y) {
        // Landed: every later frame asks again; the first call, 2 s after the first
        // landing frame, removes the arrow.
        callLater("Bom", kRemoveSeconds);
        attack = false;
        return;
    }
    // Fly writes the transform from position each frame, which would undo the slide into the body.
    if (_isHit) return;
    Parabola::Fly(transform(), position, velocity, dest, gravity, dt);
}

void Arrow::Bom() { destroy(&sceneObject()); }

void Arrow::onContactBegin(plat::Collider& other) {
    Player = JoyStickDemoCharacterController::Registered();
    if (!Player) return;
    // False before the first frame and again after a landing or a hit, so a contact at those times
    // does nothing.
    if (!attack) return;
    if (other.sceneObject().layer != plat::Layers::fromName("Player")) return;
    // The volume only says something is near; the ray along the shaft says it is struck.
    const auto hit = plat::Physics::raycast(transform().position(), transform().forward(),
                                            kRayLength, plat::Layers::mask("Player"));
    if (!hit) return;
    CharacterState& stats = *Player->state;
    stats.DoDamage(kDamage);
    plat::Sound::playAt("arrow_hit", hit->point, 0.8f);
    // Health is read after the damage: a player killed by this arrow gets no "hit" trigger, and
    // neither does one in mid-attack, though both have taken the damage.
    if (stats.Hp() > 0 && !Player->IsAttacking()) Player->_animator->setTrigger("hit");
    Player->PlayHitEffect(hit->point, hit->normal);
    AddToTargetBody(Player->hitBodyTran.get());
}

// Ends the flight and carries the arrow along with the body. The target is local zero, so it must
// be parented before the tween starts.
void Arrow::AddToTargetBody(plat::Transform* body) {
    _isHit = true;
    transform().setParent(body, true);
    plat::Tween::localPosition(transform(), glm::vec3(0), kStickSeconds);
    callLater("Bom", kRemoveSeconds);
    attack = false;
    if (auto* c = component<plat::Collider>()) c->setEnabled(false);
}

void Arrow::reflect(plat::Reflector<Arrow>& r) {
    r.field("hight", &Arrow::hight)
        .field("gravity", &Arrow::gravity)
        .field("position", &Arrow::position)
        .field("dest", &Arrow::dest)
        .field("velocity", &Arrow::velocity)
        .field("attack", &Arrow::attack)
        .field("Player", &Arrow::Player)
        .field("_isHit", &Arrow::_isHit)
        .staticMethod("GetParabolaInitVelocity", &Arrow::GetParabolaInitVelocity)
        .staticMethod("GetParabolaNextPosition", &Arrow::GetParabolaNextPosition)
        .method("Bom", &Arrow::Bom)
        .method("AddToTargetBody", &Arrow::AddToTargetBody);
}

static const bool registered = plat::registerComponent<Arrow>("Arrow");
