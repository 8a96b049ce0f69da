#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace plat {

// An axis-aligned box in world units: centre and half extent along x, y, z (each >= 0).
struct WorldBox {
    glm::vec3 centre{0};
    glm::vec3 halfExtent{0};

    // The box round `local` after `toWorld` (any affine matrix): it holds every point of the
    // transformed box, so a test against it never drops a visible part.
    static WorldBox transformed(const WorldBox& local, const glm::mat4& toWorld);
};

// What a view-projection matrix can show: the six planes of its clip volume (a camera's
// frustum, a light's box), taken from the matrix itself. The test is conservative: a box
// it rejects lies wholly outside one plane, so drawing it could cover no pixel.
class ViewVolume {
public:
    explicit ViewVolume(const glm::mat4& viewProj);

    // False only when the box is entirely outside the volume.
    bool overlaps(const WorldBox& box) const;

private:
    std::array<glm::vec4, 6> planes_;  // (normal, distance): inside where dot >= 0
};

}  // namespace plat
