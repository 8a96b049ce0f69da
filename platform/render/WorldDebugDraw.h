#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "platform/nav/NavDebugView.h"

namespace plat {

class Collider;
class DebugLines;
class SceneObject;
class World;

// Which developer drawings are on; all off by default.
struct DebugDrawSettings {
    bool navMesh = false;        // the mesh's polygons, coloured by area
    bool offMeshLinks = false;   // links as arcs, one-way ones with an arrow head
    bool agents = false;         // each agent's corridor, path corners and target
    bool colliders = false;      // solid colliders, coloured by layer
    bool triggers = false;       // trigger volumes, coloured by layer, paler
    bool cameraFrustum = false;  // the main camera's view from above, in a corner map

    bool any() const { return navMesh || offMeshLinks || agents || colliders || triggers || cameraFrustum; }
};

// Turns the world into DebugLines for the drawings that are on, and outlines the selected
// object (its colliders, or a small box and its axes). Its scratch lists keep their capacity,
// so a steady frame allocates nothing.
class WorldDebugDraw : private NavDebugView {
public:
    DebugDrawSettings settings;

    // Clears `lines` and fills them; `selected` may be null.
    void collect(World& world, const SceneObject* selected, DebugLines& lines);

private:
    void polygon(const float* verts, const unsigned short* indices, int count, int area) override;
    void link(const glm::vec3& start, const glm::vec3& end, bool bothWays) override;
    void corridorPolygon(const float* verts, const unsigned short* indices, int count) override;
    void agent(const glm::vec3& position, const float* corners, int cornerCount, const glm::vec3& target,
               bool hasTarget) override;
    void collider(const Collider& c, const glm::vec4& colour);
    void frustum(World& world);

    DebugLines* out_ = nullptr;
    std::vector<Collider*> colliders_;
};

}  // namespace plat
