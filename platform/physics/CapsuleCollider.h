#pragma once
#include "platform/physics/Collider.h"

namespace plat {

// A capsule around `center` along one of its object's axes. `height` is the whole length,
// caps included; a height below 2 × radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // local units [Limit: > 0]
    float height = 2;     // local units, end to end [Limit: >= 0]
    int axis = 1;         // the capsule's long axis in its object's axes: 0 = x, 1 = y, 2 = z

    Shape shape() const override { return Shape::Capsule; }
    glm::vec3 dimensions() const override { return {radius, height, float(axis)}; }
    static void reflect(Reflector<CapsuleCollider>& r);
};

}  // namespace plat
