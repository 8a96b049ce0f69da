#pragma once
#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
#include <random>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/fx/Particle.h"
#include "platform/ui/NamedEnum.h"

namespace plat {

enum class EmitShape { Sphere, Cone };
enum class SimulationSpace { Local, World };

template <>
struct FieldTraits<EmitShape> : NamedEnumTraits<EmitShape, 2> {
    static constexpr std::array<std::string_view, 2> names{"sphere", "cone"};
};
template <>
struct FieldTraits<SimulationSpace> : NamedEnumTraits<SimulationSpace, 2> {
    static constexpr std::array<std::string_view, 2> names{"local", "world"};
};

// A particle emitter on its object. It emits in cycles of `duration` seconds (a burst at the
// start of each, then `rate` per second), simulates its particles itself in the particles
// phase on game time, and holds them for the renderer, which draws each as a camera-facing
// quad. Nothing moves at time scale 0 or while paused.
//
// States: stopped → play() → playing ⇄ pause() / play() → paused; stop() ends emission (the
// particles alive run out, still moving); a one-shot effect stops by itself once its
// duration is over and its last particle has gone. play() on a stopped effect starts a cycle from the beginning; on a playing one
// it does nothing. restart() plays from the beginning whatever the state, without the
// particles of before (so switching an effect on and restarting it gives one burst).
// Switching the component or its object off stops it and clears its particles.
// While enabled it is listed in the world's ParticleEffectSystem, which the renderer draws.
class ParticleEffect : public Behaviour {
public:
    bool playOnCreate = true;      // plays whenever it is switched on
    float duration = 1;           // seconds per emission cycle [Limit: > 0]
    bool looping = true;          // cycles again after `duration`; else stops emitting
    float rate = 10;              // particles per second while emitting [Limit: >= 0]
    int burst = 0;                // particles at the start of each cycle [Limit: >= 0]
    float lifetime = 1;           // seconds each particle lives [Limit: > 0]
    float startSpeed = 1;         // units per second along the emission direction
    float startSize = 0.1f;       // quad edge at birth, world units [Limit: >= 0]
    float endSize = 0.1f;         // quad edge at death; linear in between [Limit: >= 0]
    glm::vec4 startColour{1};     // straight alpha, at birth
    glm::vec4 endColour{1, 1, 1, 0};  // at death; linear in between (a fade by default)
    EmitShape shape = EmitShape::Sphere;
    float radius = 0.5f;          // sphere radius, or the cone's base radius, units [Limit: >= 0]
    float coneAngle = 25;         // cone half-angle about local +z, degrees [Limit: 0..90]
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 256;       // emission waits while this many are alive [Limit: >= 1]

    void play();
    void restart();
    void pause();
    void stop();   // no more emission; living particles run out
    void clear();  // removes every living particle
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Playing or paused, or stopped with particles still alive.
    bool isAlive() const { return state_ != State::Stopped || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    // Live particles: positions in world space, or in this object's space (its localToWorld
    // places them) when simulationSpace is Local. Order is not meaningful.
    const std::vector<Particle>& particles() const { return particles_; }
    // Identity in world space; this object's localToWorld in local space.
    glm::mat4 particleSpace() const;

    // One particles phase of `seconds` game time (ParticleEffectSystem calls it).
    void step(float seconds);

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<ParticleEffect>& r);

private:
    enum class State { Stopped, Playing, Paused };

    // Emits up to `count` particles born evenly over the last `spanSeconds`, the newest
    // `newestAgeSeconds` old.
    void emit(int count, float newestAgeSeconds, float spanSeconds);
    void shade(Particle& p) const;  // size and colour for its age
    float random01();               // [0, 1)

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by `rate`
    // Each effect draws from a generator of its own, seeded by the world in creation order:
    // runs stay reproducible, and effects never shift the game's own random sequence.
    std::minstd_rand rng_;
    bool seeded_ = false;
    bool registered_ = false;
};

}  // namespace plat
