#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace plat {

// Voxel and agent sizes of a bake. The defaults suit characters of radius 0.4 and height 2.
struct NavBakeSettings {
    float cellSize = 0.2f;           // horizontal voxel edge, world units [Limit: > 0]
    float cellHeight = 0.1f;         // vertical voxel edge; mesh heights lie up to this above the surface
    float agentHeight = 2.0f;        // clearance an agent needs above the floor, units
    float agentRadius = 0.4f;        // walkable area keeps this far from walls and drops, units
    float agentMaxClimb = 0.4f;      // highest step an agent walks up or down, units
    float agentMaxSlopeDeg = 45.0f;  // steepest walkable slope, degrees [Limit: 0 … 90]
    float minRegionSize = 1.6f;      // separate islands narrower than this are dropped, units
    float mergeRegionSize = 4.0f;    // small regions are merged into neighbours up to this size, units
    float edgeMaxLength = 12.0f;     // longest outline edge before it is split, units
    float edgeMaxError = 1.3f;       // outline deviation from the voxel border, cells
    float detailSampleDist = 6.0f;   // height sample spacing, cells
    float detailMaxError = 1.0f;     // height deviation of the detail mesh, cell heights
    // Faster region split (no distance field) that gives longer, thinner polygons; paths stay
    // right, corners are a little less smooth.
    bool monotoneRegions = false;
};

// What a bake is made of: triangles tagged with an area (0 … 31, or kObstacle for solid
// geometry that blocks but is never walked on) and off-mesh connections.
struct NavBuildInput {
    static constexpr int kObstacle = -1;
    static constexpr int kAreaCount = 32;

    struct Link {
        glm::vec3 start{0}, end{0};
        float radius = 1;  // how far from each end the mesh may be, units
        bool bidirectional = true;
        int area = 0;
        unsigned userId = 0;
        float crossSeconds = 0;  // time to cross; 0: half the agent's walking time
    };

    // Where a run of triangles came from, for messages about the bake ("Ground").
    struct Source {
        std::string name;
        int firstVertex = 0;
    };

    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;      // three vertex indices per triangle
    std::vector<int> triangleAreas;  // one per triangle
    std::vector<Link> links;
    std::vector<Source> sources;     // in vertex order; each runs to the next one's first vertex

    // The unit box [-0.5, 0.5]³, placed by toWorld; `source` names it in messages.
    void addBox(const glm::mat4& toWorld, int area, const std::string& source = {});
    // The unit square [-0.5, 0.5]² of the local xz plane, facing up, placed by toWorld.
    void addPlane(const glm::mat4& toWorld, int area, const std::string& source = {});
    bool empty() const { return triangles.empty(); }
};

// A baked single-tile Detour mesh, ready for dtNavMesh::init (the bytes stay owned here).
struct NavMeshData {
    std::vector<unsigned char> bytes;
    // Detour polygon flags of each area; polygons and links carry the flag of their area.
    // Detour filters by 16 flag bits, so at most 16 distinct areas are told apart per bake.
    std::array<uint16_t, NavBuildInput::kAreaCount> areaFlags{};
    int polygonCount = 0;
    std::string warning;  // set when the bake dropped something the caller should report
};

// Voxelises the input with Recast and builds the Detour mesh data.
class NavMeshBuilder {
public:
    // Longest side of the voxel grid, in cells [Limit: 1 … 2048]: 409.6 units at the default
    // 0.2-unit cells, ten times the largest level. Memory and time grow with the grid's area
    // (a 5000 × 5000 grid took 16 s and 1.9 GB), so a larger one is refused, not baked.
    static constexpr int kMaxGridCells = 2048;
    // Raise whenever a change to build() makes a different mesh from the same input and
    // settings: meshes baked into files before it are then re-baked, not loaded.
    static constexpr uint32_t kRevision = 1;

    // False with a message when Recast fails or the grid would pass kMaxGridCells (the
    // message names the widest source and the limit); true with empty bytes when nothing is
    // walkable.
    static bool build(const NavBuildInput& input, const NavBakeSettings& settings, NavMeshData& out,
                      std::string& error);
    // Which of Detour's 16 filter flags each area of the input gets (out.areaFlags, and
    // out.warning past 16 areas). The bake calls it; a mesh read back from its file gets its
    // flags from here too, since they follow from the input alone.
    static void assignAreaFlags(const NavBuildInput& input, NavMeshData& out);
};

}  // namespace plat
