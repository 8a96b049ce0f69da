#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace plat {

// One live particle of a ParticleEffect, as the renderer draws it (a camera-facing quad).
struct Particle {
    glm::vec3 position{0};  // world units; world space, or the effect's local space
    glm::vec3 velocity{0};  // units per second
    float size = 0.1f;      // quad edge, world units
    glm::vec4 colour{1};    // straight alpha
    float age = 0;          // seconds
    float lifetime = 1;     // seconds
};

}  // namespace plat
