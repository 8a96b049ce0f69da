#pragma once
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/FieldTraits.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

namespace plat {

class Image;
class Object;
class Transform;

// A handle to one running tween of the current world. It is cheap to copy; every copy names
// the same tween, and all of them test false once it has ended (completed, killed, or its
// target destroyed). Calls on an ended tween do nothing.
//
//   tweener = Tween::scale(transform(), target, 1).setLoops(-1, LoopType::Yoyo);
//   Tween::fillAmount(*fillImage, value, 0.2f);
//   Tween::scale(piece, glm::vec3(0), 2).onComplete([piece] { ... });
//
// Durations are seconds of game time; the default easing is Ease::OutQuad. A tween starts
// from the target's value at the moment it is made and advances from the next tween phase.
class Tween {
public:
    Tween() = default;

    // Local scale, local position, local rotation (to Euler degrees, turning the short way),
    // world rotation (to a rotation, the short way), an image's fillAmount.
    static Tween scale(Transform& target, const glm::vec3& to, float seconds);
    static Tween localPosition(Transform& target, const glm::vec3& to, float seconds);
    static Tween localRotation(Transform& target, const glm::vec3& toEulerDegrees, float seconds);
    static Tween rotation(Transform& target, const glm::quat& to, float seconds);
    static Tween fillAmount(Image& target, float to, float seconds);

    // Ends the tweens of one target (a Transform or an Image; a scene object stands for all
    // of its components), or every tween, where they stand: no end value is set and no
    // completion callback runs. Returns how many.
    static int killTweensOf(const Object& target);
    static int killAll();

    Tween& setEase(Ease e);
    // `loops` plays (-1: endless, 0 counts as 1); Yoyo runs every second play backwards.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Runs once, in the tween phase, right after the end value was set. It may outlive the
    // component that set it: capture Refs, not raw pointers, to anything that may go first.
    Tween& onComplete(std::function<void()> fn);

    void pause();
    void play();  // resumes where it was paused
    void kill();  // ends it where it stands, without its callback

    bool isActive() const;
    bool isPlaying() const;  // active and not paused
    explicit operator bool() const { return isActive(); }

private:
    explicit Tween(TweenSystem::Handle h) : handle_(h) {}
    static TweenSystem* system();
    static Tween start(TweenProperty p, Object& target, const glm::vec4& to, const glm::quat& q, float s);

    TweenSystem::Handle handle_;
};

// A component's tween field reads as whether its tween runs; a copied component gets none.
template <>
struct FieldTraits<Tween> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Value get(const Tween& t) { return t.isActive(); }
    static bool set(Tween&, const Value&) { return false; }
    static void copy(Tween& d, const Tween&, const Remap&) { d = Tween(); }
};

}  // namespace plat
