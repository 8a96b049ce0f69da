#pragma once
#include <glm/vec3.hpp>

namespace plat {

// What NavSystem::showDebug hands a developer drawing tool, one call a part: the mesh's
// polygons with their area, the off-mesh links, and each agent with its corridor (the
// polygons it plans to cross, in order) and its target. The arrays are Detour's own,
// valid during the call only.
class NavDebugView {
public:
    virtual ~NavDebugView() = default;
    virtual void polygon(const float* vertsXyz, const unsigned short* indices, int count, int area) = 0;
    virtual void link(const glm::vec3& start, const glm::vec3& end, bool bothWays) = 0;
    virtual void corridorPolygon(const float* vertsXyz, const unsigned short* indices, int count) = 0;
    // Corners: the straight path ahead, up to the next few turns (xyz, cornerCount of them).
    virtual void agent(const glm::vec3& position, const float* cornersXyz, int cornerCount,
                       const glm::vec3& target, bool hasTarget) = 0;
};

}  // namespace plat
