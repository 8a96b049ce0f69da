/*
 * Stores tweens in reusable slots and advances them once per tween phase. A handle names a slot,
 * its generation and the system's serial, and find turns it into data only when all three match.
 * start fills a slot and appends its handle to active_, which sets the order of processing.
 * release frees the slot at once but leaves the stale handle in active_, and tween sweeps those
 * out at its end. This lets callbacks start and kill tweens while the list is being walked.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace plat {

namespace {
constexpr double kEndSlackSeconds = 1e-6;
// Gives each system its own serial, so a handle kept from an earlier system cannot match a slot in
// a later one.
uint32_t gSystems = 0;
}

TweenSystem::TweenSystem() : serial_(++gSystems) {
    // Room for the tweens of a busy level, so starting one during play does not allocate.
    slots_.reserve(kReserved);
    free_.reserve(kReserved);
    active_.reserve(kReserved);
}

// The target must be an Image for FillAmount and a Transform for the other properties, because the
// casts here and in apply rely on the property alone. The starting value is read now, not at the
// first advance.
TweenSystem::Handle TweenSystem::start(TweenProperty property, Object& target, const glm::vec4& to,
                                       const glm::quat& toRotation, float seconds) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        free_.reserve(slots_.capacity());  // releasing a tween never allocates
    }
    Data& d = slots_[index];
    // The generation must survive the reset, or handles to the slot's previous tween could match
    // the new one.
    const uint32_t generation = d.generation;
    d = Data{};
    d.generation = generation;
    d.live = true;
    d.property = property;
    // Negative, infinite and NaN durations become 0, which makes the tween finish in the next
    // phase that has time to pass, unless it is paused.
    d.seconds = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    d.target = &target;
    d.targetId = target.objectId();
    // The scene object's id is kept too, so that killTweensOf can match a scene object to the
    // tweens of its components.
    d.ownerId = static_cast<Component&>(target).sceneObject().objectId();
    d.to = to;
    d.toRotation = toRotation;
    if (property == TweenProperty::FillAmount) {
        d.from.x = static_cast<Image&>(static_cast<Component&>(target)).fillAmount;
    } else {
        const Transform& t = static_cast<Transform&>(static_cast<Component&>(target));
        switch (property) {
            case TweenProperty::Scale: d.from = glm::vec4(t.localScale(), 0); break;
            case TweenProperty::LocalPosition: d.from = glm::vec4(t.localPosition(), 0); break;
            case TweenProperty::LocalRotation: d.fromRotation = t.localRotation(); break;
            case TweenProperty::Rotation: d.fromRotation = t.rotation(); break;
            case TweenProperty::FillAmount: break;
        }
    }
    ++live_;
    const Handle h{index, generation, serial_};
    active_.push_back(h);
    return h;
}

TweenSystem::Data* TweenSystem::find(Handle h) {
    if (h.generation == 0 || h.system != serial_ || h.index >= slots_.size()) return nullptr;
    Data& d = slots_[h.index];
    return d.live && d.generation == h.generation ? &d : nullptr;
}

const TweenSystem::Data* TweenSystem::find(Handle h) const {
    return const_cast<TweenSystem*>(this)->find(h);
}

bool TweenSystem::isPaused(Handle h) const {
    const Data* d = find(h);
    return d && d->paused;
}

void TweenSystem::setPaused(Handle h, bool paused) {
    if (Data* d = find(h)) d->paused = paused;
}

void TweenSystem::setEase(Handle h, Ease e) {
    if (Data* d = find(h)) d->ease = e;
}

void TweenSystem::setLoops(Handle h, int loops, LoopType type) {
    Data* d = find(h);
    if (!d) return;
    // Any negative count means endless: -5 is stored as -1, 0 as 1, and 3 stays 3.
    d->loops = loops < 0 ? -1 : std::max(1, loops);
    d->loopType = type;
}

void TweenSystem::setOnComplete(Handle h, std::function<void()> fn) {
    if (Data* d = find(h)) d->onComplete = std::move(fn);
}

void TweenSystem::release(uint32_t index) {
    Data& d = slots_[index];
    d.live = false;
    d.onComplete = nullptr;
    d.target = nullptr;
    // A new generation: every handle to the old tween now tests dead.
    if (++d.generation == 0) d.generation = 1;
    free_.push_back(index);
    --live_;
    // The stale handle is still in active_; this flag asks tween to sweep it out.
    holes_ = true;
}

void TweenSystem::kill(Handle h) {
    if (find(h)) release(h.index);
}

// Comparing the id as well as the address keeps a new object at a reused address from matching an
// old target's tween. Released handles stay in active_, so the loop can go on safely.
int TweenSystem::killTweensOf(const Object& target) {
    int n = 0;
    for (Handle h : active_) {
        const Data* d = find(h);
        const bool matches = d && ((d->target == &target && d->targetId == target.objectId()) ||
                                   d->ownerId == target.objectId());
        if (matches) {
            release(h.index);
            ++n;
        }
    }
    return n;
}

int TweenSystem::killAll() {
    int n = 0;
    for (Handle h : active_) {
        if (find(h)) {
            release(h.index);
            ++n;
        }
    }
    return n;
}

void TweenSystem::apply(Data& d, float p) {
    // The very ends are written exactly, so a finished tween leaves the value it was given.
    auto pick = [p](const glm::vec4& a, const glm::vec4& b) { return p == 0 ? a : p == 1 ? b : glm::mix(a, b, p); };
    auto turn = [p](const glm::quat& a, const glm::quat& b) {
        return p == 0 ? a : p == 1 ? b : glm::slerp(a, b, p);  // glm's slerp takes the short way
    };
    if (d.property == TweenProperty::FillAmount) {
        static_cast<Image*>(static_cast<Component*>(d.target))->fillAmount = pick(d.from, d.to).x;
        return;
    }
    Transform& t = *static_cast<Transform*>(static_cast<Component*>(d.target));
    switch (d.property) {
        case TweenProperty::Scale: t.setLocalScale(glm::vec3(pick(d.from, d.to))); break;
        case TweenProperty::LocalPosition: t.setLocalPosition(glm::vec3(pick(d.from, d.to))); break;
        case TweenProperty::LocalRotation: t.setLocalRotation(turn(d.fromRotation, d.toRotation)); break;
        case TweenProperty::Rotation: t.setRotation(turn(d.fromRotation, d.toRotation)); break;
        case TweenProperty::FillAmount: break;
    }
}

void TweenSystem::tween(float frameSeconds) {
    // With no time passing nothing is applied or completed, not even a tween of zero duration.
    if (frameSeconds > 0) {
        // Tweens started by completion callbacks are appended and wait for the next phase.
        const size_t n = active_.size();
        for (size_t i = 0; i < n; ++i) {
            const Handle h = active_[i];
            Data* d = find(h);
            if (!d) continue;
            // This test must come before apply, which follows the raw target pointer.
            if (!Object::alive(d->targetId)) {
                release(h.index);  // the target is gone: the tween ends without a word
                continue;
            }
            if (d->paused) continue;
            bool done = d->seconds <= 0;
            if (!done) {
                d->loopTime += frameSeconds;
                // A loop that is within a microsecond of its end has ended (frame times are
                // floats: sixty frames of 1/60 s must finish a one-second tween).
                if (d->loopTime + kEndSlackSeconds >= d->seconds) {
                    // A long frame may cover several plays: with 0.5 s plays, a loopTime of 1.3
                    // gives 2 whole plays and leaves 0.3.
                    const double whole = std::floor((d->loopTime + kEndSlackSeconds) / d->seconds);
                    // The slack can count a play slightly early, at 0.9999995 of 1 s for instance;
                    // the remainder would then be negative, so it is held at 0.
                    d->loopTime = std::max(0.0, d->loopTime - whole * d->seconds);
                    if (d->loops < 0) {
                        // Endless: only whether the loop runs back matters.
                        d->loopsDone = (d->loopsDone + static_cast<int>(std::fmod(whole, 2.0))) % 2;
                    } else {
                        // The cap comes before the cast, because a very short duration can give
                        // more whole plays than an int holds.
                        d->loopsDone += static_cast<int>(std::min(whole, static_cast<double>(d->loops)));
                        done = d->loopsDone >= d->loops;
                    }
                }
            }
            if (done) {
                // An endless tween gets here only when its duration is 0, and then counts as one
                // play. Two Yoyo plays go out and back, so they end on the starting value.
                const int loops = std::max(1, d->loops);
                const bool endsAtStart = d->loopType == LoopType::Yoyo && loops % 2 == 0;
                apply(*d, endsAtStart ? 0.f : 1.f);
                // The callback is moved out first because release clears it. Releasing before the
                // call means the callback sees this tween as ended and may reuse its slot.
                std::function<void()> fn = std::move(d->onComplete);
                release(h.index);
                if (fn) fn();  // may start, kill or pause tweens; `d` is not used again
                continue;
            }
            const float t = static_cast<float>(d->loopTime / d->seconds);
            // A loop running back retraces the forward one in reverse time.
            const bool back = d->loopType == LoopType::Yoyo && d->loopsDone % 2 == 1;
            // Time is reversed before easing, not after: a quarter of the way back gives the value
            // at 0.75 of the forward play.
            apply(*d, easeAt(d->ease, back ? 1 - t : t));
        }
    }
    // The sweep waits until the loop is over, so its indices stay valid, and it also runs in
    // frames without game time.
    if (holes_) {
        std::erase_if(active_, [this](Handle h) { return !find(h); });
        holes_ = false;
    }
}

}  // namespace plat
