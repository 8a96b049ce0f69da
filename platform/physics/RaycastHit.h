#pragma once
#include <glm/vec3.hpp>

namespace plat {

class Collider;

// What Physics::raycast found: the nearest surface along the ray.
struct RaycastHit {
    glm::vec3 point{0};   // world position of the hit
    glm::vec3 normal{0};  // unit surface normal at the hit, facing the ray
    float distance = 0;   // from the ray's origin, world units
    Collider* collider = nullptr;  // valid until the end of the frame
};

}  // namespace plat
