#pragma once
#include "platform/physics/Collider.h"

namespace plat {

// A sphere around `center`; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units [Limit: > 0]

    Shape shape() const override { return Shape::Sphere; }
    glm::vec3 dimensions() const override { return {radius, 0, 0}; }
    static void reflect(Reflector<SphereCollider>& r);
};

}  // namespace plat
