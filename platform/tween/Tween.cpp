/*
 * Turns typed tween requests into one common form and passes them to the current world's
 * TweenSystem, which holds all the tween state. A Tween carries only a handle, so each call looks
 * the system up again and lets it decide whether the handle is still live. Without a world, calls
 * on a handle do nothing and queries return false.
 */
#include "platform/tween/Tween.h"

#include <cassert>

#include "platform/core/Transform.h"
#include "platform/world/World.h"
#include "platform/ui/Image.h"

namespace plat {

TweenSystem* Tween::system() {
    // Handles may outlive their world (a field read during shutdown): then they are dead.
    return World::exists() ? &World::current().system<TweenSystem>() : nullptr;
}

// With asserts compiled out, a missing world yields an empty handle, and chained setters still
// work on it.
Tween Tween::start(TweenProperty p, Object& target, const glm::vec4& to, const glm::quat& q, float s) {
    TweenSystem* sys = system();
    assert(sys && "tweens need a world");
    return sys ? Tween(sys->start(p, target, to, q, s)) : Tween();
}

Tween Tween::scale(Transform& target, const glm::vec3& to, float seconds) {
    // Vector targets travel in the vec4 with w unused; the rotation argument matters only to the
    // two rotation properties.
    return start(TweenProperty::Scale, target, glm::vec4(to, 0), {}, seconds);
}

Tween Tween::localPosition(Transform& target, const glm::vec3& to, float seconds) {
    return start(TweenProperty::LocalPosition, target, glm::vec4(to, 0), {}, seconds);
}

Tween Tween::localRotation(Transform& target, const glm::vec3& toEulerDegrees, float seconds) {
    // The angles become a quaternion up front, so the system blends rotations and never the
    // separate angles.
    return start(TweenProperty::LocalRotation, target, {}, eulerToQuat(toEulerDegrees), seconds);
}

Tween Tween::rotation(Transform& target, const glm::quat& to, float seconds) {
    // Interpolating rotations needs unit quaternions, so the caller's value is normalized first.
    return start(TweenProperty::Rotation, target, {}, glm::normalize(to), seconds);
}

Tween Tween::fillAmount(Image& target, float to, float seconds) {
    return start(TweenProperty::FillAmount, target, glm::vec4(to, 0, 0, 0), {}, seconds);
}

int Tween::killTweensOf(const Object& target) {
    TweenSystem* sys = system();
    return sys ? sys->killTweensOf(target) : 0;
}

int Tween::killAll() {
    TweenSystem* sys = system();
    return sys ? sys->killAll() : 0;
}

Tween& Tween::setEase(Ease e) {
    if (TweenSystem* sys = system()) sys->setEase(handle_, e);
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (TweenSystem* sys = system()) sys->setLoops(handle_, loops, type);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (TweenSystem* sys = system()) sys->setOnComplete(handle_, std::move(fn));
    return *this;
}

void Tween::pause() {
    if (TweenSystem* sys = system()) sys->setPaused(handle_, true);
}

void Tween::play() {
    if (TweenSystem* sys = system()) sys->setPaused(handle_, false);
}

void Tween::kill() {
    if (TweenSystem* sys = system()) sys->kill(handle_);
}

bool Tween::isActive() const {
    TweenSystem* sys = system();
    return sys && sys->isActive(handle_);
}

bool Tween::isPlaying() const {
    TweenSystem* sys = system();
    // isPaused is also false for an ended tween, so isActive has to be tested as well.
    return sys && sys->isActive(handle_) && !sys->isPaused(handle_);
}

}  // namespace plat
