#include "platform/render/ViewVolume.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace plat {

WorldBox WorldBox::transformed(const WorldBox& local, const glm::mat4& toWorld) {
    const glm::mat3 linear(toWorld);
    WorldBox box;
    box.centre = glm::vec3(toWorld * glm::vec4(local.centre, 1));
    // Each world axis spans the absolute sum of the local extents mapped onto it.
    for (int axis = 0; axis < 3; ++axis) {
        box.halfExtent[axis] = std::abs(linear[0][axis]) * local.halfExtent.x +
                               std::abs(linear[1][axis]) * local.halfExtent.y +
                               std::abs(linear[2][axis]) * local.halfExtent.z;
    }
    return box;
}

ViewVolume::ViewVolume(const glm::mat4& viewProj) {
    // A point is inside clip space when -w <= x, y, z <= w: each bound is a plane in world
    // space made of the matrix's fourth row plus or minus one of the others.
    const glm::mat4 rows = glm::transpose(viewProj);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[axis * 2] = rows[3] + rows[axis];
        planes_[axis * 2 + 1] = rows[3] - rows[axis];
    }
}

bool ViewVolume::overlaps(const WorldBox& box) const {
    for (const glm::vec4& p : planes_) {
        const glm::vec3 n(p);
        // The box's corner farthest along the plane's normal is the last to leave.
        const float reach = glm::dot(glm::abs(n), box.halfExtent);
        if (glm::dot(n, box.centre) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace plat
