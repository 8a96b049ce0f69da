#pragma once
#include <glm/vec3.hpp>

// Ballistic maths for the lobbed projectiles: a launch velocity over an apex to a target
// point, and one explicit step along the resulting curve. World units, seconds, gravity in
// units per second squared (negative downwards).
class Parabola {
public:
    // Horizontal offsets at most this long count as "straight above or below".
    static constexpr float kFlatEpsilon = 0.00001f;

    // The velocity that carries a body from `from` over an apex `heightOff` above `to`
    // (never below `from`) down to `to`'s height; `rangeOff` lengthens the horizontal reach.
    // [Limit: gravity < 0, heightOff > 0 for a defined horizontal speed]
    static glm::vec3 InitVelocity(const glm::vec3& from, const glm::vec3& to, float gravity,
                                  float heightOff, float rangeOff);
    // position + (v.x, v.y + gravity·time, v.z)·time.
    static glm::vec3 NextPosition(const glm::vec3& position, const glm::vec3& velocity,
                                  float gravity, float time);
};
