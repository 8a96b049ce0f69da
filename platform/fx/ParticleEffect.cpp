/*
 * Runs a particle effect: playback control, emission, and the ageing and movement of live
 * particles. onEnable registers the effect with ParticleEffectSystem, and onDisable stops it,
 * empties it and takes it out again. step first advances the particles already alive, then walks
 * the elapsed time through emission cycles and calls emit for the births that fall due. The state
 * and emitting_ are separate, so a one-shot effect can finish emitting and keep playing until its
 * last particle dies.
 */
#include "platform/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/world/World.h"
#include "platform/fx/ParticleEffectSystem.h"

namespace plat {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

// --- control -------------------------------------------------------------------------------------

void ParticleEffect::play() {
    // Resuming keeps the cycle time, the emission debt and the living particles, and fires no new
    // burst.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing) return;
    state_ = State::Playing;
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    // Room for a full effect up front, so a running effect never allocates.
    if (particles_.capacity() < static_cast<size_t>(std::max(1, maxParticles))) {
        particles_.reserve(static_cast<size_t>(std::max(1, maxParticles)));
    }
    // Zero age and zero span: the opening burst is born at this moment, before any step has run.
    emit(burst, 0, 0);
}

void ParticleEffect::restart() {
    // Stopping first matters: play() would merely resume a paused effect and would return at once
    // for a playing one.
    stop();
    clear();
    play();
}

void ParticleEffect::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleEffect::stop() {
    // Living particles stay. step still ages and moves them while stopped, so the effect fades out
    // unless clear() is called.
    state_ = State::Stopped;
    emitting_ = false;
}

void ParticleEffect::clear() { particles_.clear(); }

void ParticleEffect::onEnable() {
    if (!registered_) {
        ParticleEffectSystem& sys = world().system<ParticleEffectSystem>();
        // Seeded once per effect, so disabling and enabling again continues the random sequence
        // instead of repeating it.
        if (!seeded_) {
            rng_.seed(sys.nextSeed());
            seeded_ = true;
        }
        sys.add(*this);
        registered_ = true;
    }
    if (playOnCreate) play();
}

void ParticleEffect::onDisable() {
    stop();
    clear();
    if (!registered_) return;
    // The system is looked up without assuming it exists, since the effect may be disabled when
    // there is none to leave.
    if (auto* s = world().findSystem<ParticleEffectSystem>()) s->remove(*this);
    registered_ = false;
}

glm::mat4 ParticleEffect::particleSpace() const {
    // World-space particles already hold world positions, hence the identity. Local ones follow
    // the transform as it moves.
    return simulationSpace == SimulationSpace::Local ? transform().localToWorld() : glm::mat4(1);
}

// --- simulation ----------------------------------------------------------------------------------

float ParticleEffect::random01() {
    // minstd_rand gives 1 … 2^31 - 2; scaled into [0, 1).
    return static_cast<float>(rng_() - 1) / 2147483646.f;
}

void ParticleEffect::shade(Particle& p) const {
    // A particle with no positive lifetime takes its end look. Otherwise age 0.5 of lifetime 2
    // gives f = 0.25, so a size going from 1 to 0 stands at 0.75.
    const float f = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    p.size = glm::mix(startSize, endSize, f);
    p.colour = glm::mix(startColour, endColour, f);
}

void ParticleEffect::emit(int count, float newestAgeSeconds, float spanSeconds) {
    // At least one particle is allowed, even when maxParticles is zero or negative.
    const size_t cap = static_cast<size_t>(std::max(1, maxParticles));
    const float life = std::max(lifetime, 1e-4f);
    // The angle is measured from the +z axis to the cone's side: 0 gives a cosine of 1, a straight
    // beam, and 90 gives 0, a half sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 90.f)));
    const bool world = simulationSpace == SimulationSpace::World;
    // What does not fit under the cap is dropped, not owed.
    count = std::min(count, static_cast<int>(cap - std::min(cap, particles_.size())));
    // With count 4, span 0.1 and newest age 0, the ages are 0.075, 0.05, 0.025 and 0. The inner
    // min above gives a count of 0, not an unsigned wrap, when maxParticles has been lowered below
    // the number alive.
    for (int k = 0; k < count; ++k) {
        // Born evenly over the span, the oldest first.
        const float age = newestAgeSeconds + (count > 1 ? spanSeconds * (count - 1 - k) / count : 0.f);
        // Born and already dead within the same step, so it is never added.
        if (age >= life) continue;
        glm::vec3 point, dir;
        if (shape == EmitShape::Sphere) {
            // A uniform height z with a uniform angle round the axis spreads directions evenly
            // over the sphere, without crowding at the poles.
            const float z = 2 * random01() - 1;
            const float phi = kTwoPi * random01();
            const float s = std::sqrt(std::max(0.f, 1 - z * z));
            dir = {s * std::cos(phi), s * std::sin(phi), z};
            point = dir * (radius * std::cbrt(random01()));  // uniform in the ball
        } else {
            const float r = radius * std::sqrt(random01());  // uniform on the base disc
            const float theta = kTwoPi * random01();
            point = {r * std::cos(theta), r * std::sin(theta), 0};
            const float cosT = 1 - random01() * (1 - cosMax);  // uniform in the solid angle
            const float sinT = std::sqrt(std::max(0.f, 1 - cosT * cosT));
            const float phi = kTwoPi * random01();
            dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        }
        Particle p;
        p.velocity = dir * startSpeed;
        p.position = point;
        if (world) {
            // The transform is read at birth, so world-space particles do not follow its later
            // moves.
            p.position = transform().transformPoint(point);
            p.velocity = transform().transformDirection(dir) * startSpeed;
        }
        // Moves the particle along its path for the time since its birth, so births within one
        // long step do not bunch up at the emitter.
        p.position += p.velocity * age;
        p.age = age;
        p.lifetime = life;
        shade(p);
        particles_.push_back(p);
    }
}

void ParticleEffect::step(float seconds) {
    // Paused effects freeze completely; stopped ones go on to the ageing loop.
    if (seconds <= 0 || state_ == State::Paused) return;
    // Living particles age and move; the dead leave (order is free, so swap out).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle takes the freed slot and i stays put, so the moved one is aged
            // next. This loop runs before emission because emit already gives newborns their age,
            // and they must not be aged twice.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.position += p.velocity * seconds;
        shade(p);
        ++i;
    }
    if (state_ != State::Playing) return;
    // Emission over this frame, cycle by cycle (a long frame can cross a cycle's end).
    const float cycle = std::max(duration, 1e-3f);
    float left = seconds;
    while (emitting_ && left > 0) {
        // The slice ends at the cycle's end or the step's end, whichever comes first.
        const float take = std::min(left, cycle - cycleTime_);
        left -= take;
        // Fractions of a particle carry over: at rate 10 a step of 0.25 s owes 2.5, emits 2 and
        // keeps 0.5. The cap bounds what a long step can owe.
        emitDebt_ = std::min(emitDebt_ + std::max(0.f, rate) * take, static_cast<float>(maxParticles));
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        // left no longer includes this slice, so it is the age of the slice's newest particle. In
        // a 0.5 s step whose cycle ends after 0.2 s, the first slice passes 0.3 and 0.2.
        emit(n, left, take);
        cycleTime_ += take;
        if (cycleTime_ >= cycle) {
            if (looping) {
                cycleTime_ = 0;
                // The next cycle's burst belongs to the moment the cycle turned, so it starts with
                // the time still left in the step as its age.
                emit(burst, left, 0);
            } else {
                cycleTime_ = cycle;
                // Ends the loop too, so the rest of the step emits nothing.
                emitting_ = false;
            }
        }
    }
    // A one-shot effect stops once its last particle has gone.
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleEffect::reflect(Reflector<ParticleEffect>& r) {
    // These strings are the names lookups match, so renaming one changes what callers must ask
    // for.
    r.field("playOnCreate", &ParticleEffect::playOnCreate)
        .field("duration", &ParticleEffect::duration)
        .field("looping", &ParticleEffect::looping)
        .field("rate", &ParticleEffect::rate)
        .field("burst", &ParticleEffect::burst)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("startSpeed", &ParticleEffect::startSpeed)
        .field("startSize", &ParticleEffect::startSize)
        .field("endSize", &ParticleEffect::endSize)
        .field("startColour", &ParticleEffect::startColour)
        .field("endColour", &ParticleEffect::endColour)
        .field("shape", &ParticleEffect::shape)
        .field("radius", &ParticleEffect::radius)
        .field("coneAngle", &ParticleEffect::coneAngle)
        .field("simulationSpace", &ParticleEffect::simulationSpace)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .property("isPlaying", &ParticleEffect::isPlaying)
        .property("isPaused", &ParticleEffect::isPaused)
        .property("particleCount", [](ParticleEffect& e) { return static_cast<int>(e.particles().size()); })
        .method("play", &ParticleEffect::play)
        .method("restart", &ParticleEffect::restart)
        .method("pause", &ParticleEffect::pause)
        .method("stop", &ParticleEffect::stop)
        .method("clear", &ParticleEffect::clear);
}

// The initialiser is what matters: it registers the type while this file's statics are set up.
static const bool registered = registerComponent<ParticleEffect>("ParticleEffect");

}  // namespace plat
