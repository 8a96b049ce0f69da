#pragma once
#include <glm/vec3.hpp>

namespace plat {
class Transform;
}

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
    // One frame of flight: the body steps along the curve to the new `position`, faces the
    // way it is heading (the curve's step from `dest`), and `velocity` takes the frame's
    // gravity.
    static void Fly(plat::Transform& body, glm::vec3& position, glm::vec3& velocity,
                    const glm::vec3& dest, float gravity, float dt);
};
