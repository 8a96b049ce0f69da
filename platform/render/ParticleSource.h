#pragma once
#include <glm/mat4x4.hpp>
#include <span>

#include "platform/fx/Particle.h"

namespace plat {

// Anything that has particles to draw this frame (a particle effect). It registers itself
// with RenderScene::add(source, objectId) when enabled and leaves on disable; the renderer
// only reads it, after the particles phase.
class ParticleSource {
public:
    virtual ~ParticleSource() = default;
    // The live particles, in the order they should be drawn.
    virtual std::span<const Particle> liveParticles() const = 0;
    // Maps particle positions to world space: identity for world-space particles, the
    // effect's localToWorld for particles that move with it.
    virtual glm::mat4 particleSpace() const { return glm::mat4(1); }
};

}  // namespace plat
