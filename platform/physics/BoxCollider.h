#pragma once
#include "platform/physics/Collider.h"

namespace plat {

// A box around `center`, aligned with its object's axes.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1};  // [(x, y, z)] full extents, local units [Limit: > 0]

    Shape shape() const override { return Shape::Box; }
    glm::vec3 dimensions() const override { return size; }
    static void reflect(Reflector<BoxCollider>& r);
};

}  // namespace plat
