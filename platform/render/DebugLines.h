#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace plat {

// Coloured line segments in world space for developer drawing (navigation mesh, colliders,
// paths), plus a second set drawn from above in a small map in the screen's corner (the
// camera's frustum). Filled again every frame by a tool; clear() keeps the capacity, so a
// steady frame allocates nothing.
class DebugLines {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec4 colour;  // straight alpha
    };

    void clear();
    void line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour);
    // The twelve edges of a box of half-size `half` around the origin of `placement`.
    void box(const glm::mat4& placement, const glm::vec3& half, const glm::vec4& colour);
    // A circle of `radius` around `centre` in the plane of the unit axes u and v.
    // A see-through filled triangle (navigation polygons), drawn under the lines.
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour);
    void circle(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius,
                const glm::vec4& colour, int segments = 20);

    // The map: lines seen from above, centred on `centre` and showing halfExtent world units
    // each way [Limit: > 0].
    void mapLine(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour);
    void setMapView(const glm::vec3& centre, float halfExtent);

    const std::vector<Vertex>& world() const { return world_; }
    const std::vector<Vertex>& fills() const { return fills_; }
    const std::vector<Vertex>& map() const { return map_; }
    const glm::vec3& mapCentre() const { return mapCentre_; }
    float mapHalfExtent() const { return mapHalfExtent_; }
    bool empty() const { return world_.empty() && map_.empty() && fills_.empty(); }

private:
    std::vector<Vertex> world_, map_, fills_;
    glm::vec3 mapCentre_{0};
    float mapHalfExtent_ = 20;
};

}  // namespace plat
