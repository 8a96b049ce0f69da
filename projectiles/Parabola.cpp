/*
 * Computes lobbed flight in two parts: a closed-form launch velocity, then frame-by-frame steps
 * that the caller stores between calls.
 */
#include "projectiles/Parabola.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Transform.h"

glm::vec3 Parabola::InitVelocity(const glm::vec3& from, const glm::vec3& to, float gravity,
                                 float heightOff, float rangeOff) {
    const glm::vec3 d{to.x - from.x, 0, to.z - from.z};
    const float distance = glm::length(d);
    const glm::vec3 n = distance > kFlatEpsilon ? d / distance : glm::vec3(0);

    // From height 2 to height 0 with heightOff 5, top is 5 and the rise is 3; at gravity -9.8, vy
    // is about 7.67 and the flight lasts 0.78 s up plus 1.01 s down. A start above that apex
    // leaves with vy 0.
    const float top = std::max(to.y + heightOff, from.y);
    const float vy = std::sqrt(std::max(0.f, -2 * gravity * (top - from.y)));
    const float tUp = std::sqrt(std::max(0.f, -2 * (top - from.y) / gravity));
    const float tDown = std::sqrt(std::max(0.f, -2 * (top - to.y) / gravity));
    const float s = (distance + rangeOff) / (tUp + tDown);
    return {n.x * s, vy, n.z * s};
}

glm::vec3 Parabola::NextPosition(const glm::vec3& position, const glm::vec3& velocity,
                                 float gravity, float time) {
    return position + glm::vec3(velocity.x, velocity.y + gravity * time, velocity.z) * time;
}

void Parabola::Fly(plat::Transform& body, glm::vec3& position, glm::vec3& velocity, const glm::vec3& dest,
                   float gravity, float dt) {
    position = NextPosition(position, velocity, gravity, dt);
    body.setPosition(position);
    body.lookAt(NextPosition(dest, velocity, gravity, dt));
    // Must follow the step, because NextPosition already adds this frame's gravity to the velocity
    // it is given.
    velocity.y += gravity * dt;
}
