#pragma once
#include <glm/vec3.hpp>
#include <string>

class btCollisionShape;

namespace plat {

class Collider;

// Makes the Bullet shape of a collider at a world scale (absolute values are used).
class ColliderShape {
public:
    // Null, with `problem` saying what to fix, when the collider's sizes are not positive.
    static btCollisionShape* make(const Collider& c, const glm::vec3& worldScale, std::string& problem);
};

}  // namespace plat
