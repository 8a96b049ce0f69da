/*
 * Bakes boxes, planes and links into the byte block of a single Detour mesh. addBox() and
 * addPlane() append world-space triangles with one area each; build() then voxelises them with
 * Recast, cuts away what an agent cannot stand on, traces the rest into polygons and hands these
 * with the links to Detour. Game areas are shifted up by one inside Recast and shifted back before
 * Detour sees them. A false return comes with an error text, while success with no bytes means
 * there was nothing to walk on.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <glm/common.hpp>

#include "platform/core/Value.h"

namespace plat {

namespace {

// Recast keeps area 0 for "not walkable", so game area a travels through Recast as a + 1.
constexpr unsigned char recastArea(int area) { return static_cast<unsigned char>(area + 1); }

// The free function is part of the type, so the pointers below need no stored deleter and each
// early return in build() releases what was allocated so far.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

void addQuad(NavBuildInput& in, int a, int b, int c, int d, int area) {
    // Corners listed so that (b - a) × (c - a) points out of the face: Recast takes the
    // slope of a triangle from that normal.
    in.triangles.insert(in.triangles.end(), {a, b, c, a, c, d});
    // One area per triangle, so two per quad: triangleAreas must stay a third as long as
    // triangles, as build() indexes both by triangle.
    in.triangleAreas.insert(in.triangleAreas.end(), {area, area});
}

}  // namespace

void NavBuildInput::addBox(const glm::mat4& toWorld, int area, const std::string& source) {
    const int base = static_cast<int>(vertices.size());
    // Recorded before the vertices are appended: a source owns the vertices from its base up to
    // the next source's base, which is how gridTooLarge() measures it.
    sources.push_back({source, base});
    // The bits of i choose the side on x, y and z: corner 6 (binary 110) is low on x, high on y
    // and high on z. The face lists below depend on this numbering.
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1);
        vertices.push_back(glm::vec3(toWorld * p));
    }
    auto v = [base](int i) { return base + i; };
    // All six faces carry the area, so a box tipped on its side still has a walkable top; the
    // slope test in build() clears the others.
    addQuad(*this, v(2), v(6), v(7), v(3), area);  // top (+y)
    addQuad(*this, v(0), v(1), v(5), v(4), area);  // bottom
    addQuad(*this, v(0), v(4), v(6), v(2), area);  // -x
    addQuad(*this, v(1), v(3), v(7), v(5), area);  // +x
    addQuad(*this, v(0), v(2), v(3), v(1), area);  // -z
    addQuad(*this, v(4), v(5), v(7), v(6), area);  // +z
}

void NavBuildInput::addPlane(const glm::mat4& toWorld, int area, const std::string& source) {
    const int base = static_cast<int>(vertices.size());
    sources.push_back({source, base});
    // This corner order makes the normal point to +y. Reversed, the slope test would take the
    // plane for a ceiling and clear it.
    for (glm::vec2 c : {glm::vec2(-0.5f, -0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f),
                        glm::vec2(0.5f, -0.5f)}) {
        vertices.push_back(glm::vec3(toWorld * glm::vec4(c.x, 0, c.y, 1)));
    }
    addQuad(*this, base, base + 1, base + 2, base + 3, area);
}

namespace {

// Extent on x and z of vertices [first, last), world units.
glm::vec2 extentXZ(const std::vector<glm::vec3>& v, size_t first, size_t last) {
    // An empty range keeps these start values and yields minus infinity, so a source without
    // vertices is never picked as the widest.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (size_t i = first; i < last; ++i) {
        lo = glm::min(lo, glm::vec2(v[i].x, v[i].z));
        hi = glm::max(hi, glm::vec2(v[i].x, v[i].z));
    }
    return hi - lo;
}

// Empty, or why the input's grid is too large to bake, naming the widest source.
std::string gridTooLarge(const NavBuildInput& input, float cellSize) {
    const glm::vec2 all = extentXZ(input.vertices, 0, input.vertices.size()) / cellSize;
    const float limit = static_cast<float>(NavMeshBuilder::kMaxGridCells);
    // Checked on floats before Recast sizes its grid: an int cell count would overflow, and
    // a NaN extent passes no comparison.
    if (all.x <= limit && all.y <= limit) return {};
    std::string widest = "an unnamed source";
    float widestCells = -1;
    glm::vec2 widestSize(0);
    for (size_t i = 0; i < input.sources.size(); ++i) {
        const size_t last = i + 1 < input.sources.size() ? size_t(input.sources[i + 1].firstVertex) : input.vertices.size();
        const glm::vec2 size = extentXZ(input.vertices, size_t(input.sources[i].firstVertex), last);
        const float cells = std::max(size.x, size.y) / cellSize;
        // Of two sources equally wide, the first one stays.
        if (!(cells <= widestCells)) {
            widestCells = cells;
            widestSize = size;
            widest = "\"" + (input.sources[i].name.empty() ? std::string("?") : input.sources[i].name) + "\"";
        }
    }
    return "navigation: the walkable sources span " + floatText(all.x * cellSize) + " × " +
           floatText(all.y * cellSize) + " units, past the bake's limit of " +
           std::to_string(NavMeshBuilder::kMaxGridCells) + " cells of " + floatText(cellSize) +
           " units a side; the widest is " + widest + " (" + floatText(widestSize.x) + " × " +
           floatText(widestSize.y) + " units): make it smaller. No navigation mesh is baked.";
}

}  // namespace

// Gives each area in use one bit of the 16-bit polygon flags, in rising order: areas 0, 3 and 7
// get 1, 2 and 4. From the 17th on, areas share bit 15 with the 16th, so a mask can only allow or
// forbid them together. Obstacles are negative and take no bit; a link's area counts even if no
// surface has it.
void NavMeshBuilder::assignAreaFlags(const NavBuildInput& input, NavMeshData& out) {
    std::array<bool, NavBuildInput::kAreaCount> used{};
    for (int a : input.triangleAreas) {
        if (a >= 0) used[a] = true;
    }
    for (const auto& l : input.links) used[l.area] = true;
    int nextBit = 0;
    for (int a = 0; a < NavBuildInput::kAreaCount; ++a) {
        if (!used[a]) continue;
        if (nextBit == 16) {
            out.warning = "more than 16 different navigation areas in one bake; area " +
                          std::to_string(a) + " and above share the last area's mask bit";
            out.areaFlags[a] = 1u << 15;
            continue;
        }
        out.areaFlags[a] = static_cast<uint16_t>(1u << nextBit++);
    }
}

bool NavMeshBuilder::build(const NavBuildInput& input, const NavBakeSettings& s, NavMeshData& out,
                           std::string& error) {
    // Cleared first, so a failed or empty bake cannot leave an earlier mesh's bytes in out.
    out = NavMeshData{};
    if (input.empty()) return true;
    if (error = gridTooLarge(input, s.cellSize); !error.empty()) return false;
    rcContext ctx(false);

    // Must come before the polygon and link loops, which both look up areaFlags. Detour's default
    // filter refuses a polygon whose flags are 0.
    assignAreaFlags(input, out);

    // --- configuration --------------------------------------------------------------------
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlopeDeg;
    // Rounding goes to the cautious side: height and radius up, climb down. A radius of 0.5 with
    // cells of 0.3 becomes 2 cells, and a climb of 0.5 with voxels 0.2 high becomes 2 voxels, that
    // is 0.4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings are side lengths of a square, Recast wants its area in cells: a side of 2 with
    // cells of 0.25 is 8 cells, so 64.
    const float minCells = s.minRegionSize / cfg.cs, mergeCells = s.mergeRegionSize / cfg.cs;
    cfg.minRegionArea = static_cast<int>(minCells * minCells);
    cfg.mergeRegionArea = static_cast<int>(mergeCells * mergeCells);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The two detail settings are given in cells and voxel heights and become world units here,
    // unlike the fields above, which go from units to cells.
    cfg.detailSampleDist = s.detailSampleDist * cfg.cs;
    cfg.detailSampleMaxError = s.detailMaxError * cfg.ch;

    // Recast reads the vertices as one flat float array, which relies on glm::vec3 being three
    // packed floats.
    const float* verts = &input.vertices[0].x;
    const int nverts = static_cast<int>(input.vertices.size());
    const int ntris = static_cast<int>(input.triangles.size() / 3);
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Recast rounds a surface's height up to the next voxel. With the grid's floor a hair
    // less than one voxel below the lowest geometry, surfaces at whole multiples of
    // cellHeight from it (floors at y = 0, steps of 0.5) land a hair above a voxel boundary
    // instead of a whole voxel up, so agents stand on them, not 0.1 above.
    cfg.bmin[1] -= cfg.ch * 0.99f;
    // The grid is a ground plan: cfg.height is the number of cells along z, not a vertical
    // measure.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // --- voxelise: walkable triangles in their area, steep ones and obstacles solid only ------
    std::vector<unsigned char> areas(ntris);
    for (int t = 0; t < ntris; ++t) {
        int a = input.triangleAreas[t];
        areas[t] = a >= 0 ? recastArea(a) : RC_NULL_AREA;
    }
    // Works on the normals, so faces pointing down lose their area along with steep ones. It has
    // to run before rasterising, which copies each triangle's area into the voxels.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, input.triangles.data(), ntris,
                               areas.data());
    Heightfield solid(rcAllocHeightfield());
    // Where spans merge with tops within the climb of each other, Recast keeps the larger area
    // number: area 3 wins over area 1, and a walkable surface over an obstacle.
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts, nverts, input.triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb)) {
        error = "navigation bake: could not voxelise the walkable surfaces";
        return false;
    }
    // This filter can make spans walkable, namely those within the climb above a walkable one,
    // while the next two only take walkability away. Run after them, it could bring back spans
    // they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // --- regions and outlines -----------------------------------------------------------------
    Compact chf(rcAllocCompactHeightfield());
    // Each step reads the result of the one before, and the chain stops at the first failure.
    // Eroding by the radius before regions are built keeps an agent's centre that far from walls
    // and edges. Watershed regions need the distance field first; monotone ones do not.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !(s.monotoneRegions ? rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)
                            : rcBuildDistanceField(&ctx, *chf) &&
                                  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))) {
        error = "navigation bake: could not build walkable regions";
        return false;
    }
    // The compact field replaces it from here on. That one has to live until the detail mesh has
    // sampled its heights.
    solid.reset();
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "navigation bake: could not trace region outlines";
        return false;
    }
    if (cset->nconts == 0) return true;  // nothing wide or tall enough to walk on

    // --- polygons with heights ------------------------------------------------------------
    PolyMesh pmesh(rcAllocPolyMesh());
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!pmesh || !dmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "navigation bake: could not build polygons";
        return false;
    }
    if (pmesh->npolys == 0) return true;
    std::vector<uint16_t> polyFlags(pmesh->npolys);
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Back from Recast's area numbering to the game's.
        const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        // Changed in place because this same array is passed to Detour as polyAreas below.
        pmesh->areas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = out.areaFlags[area];
    }

    // --- off-mesh connections and the Detour data ---------------------------------------------
    const size_t nlinks = input.links.size();
    // Six floats a link, start then end, so link i begins at i * 6.
    std::vector<float> linkVerts(nlinks * 6), linkRad(nlinks);
    std::vector<uint16_t> linkFlags(nlinks);
    std::vector<unsigned char> linkAreas(nlinks), linkDir(nlinks);
    std::vector<unsigned> linkIds(nlinks);
    for (size_t i = 0; i < nlinks; ++i) {
        const auto& l = input.links[i];
        std::memcpy(&linkVerts[i * 6], &l.start.x, sizeof(float) * 3);
        std::memcpy(&linkVerts[i * 6 + 3], &l.end.x, sizeof(float) * 3);
        linkRad[i] = l.radius;
        linkFlags[i] = out.areaFlags[l.area];
        linkAreas[i] = static_cast<unsigned char>(l.area);
        // With 0 the link can only be crossed from start to end.
        linkDir[i] = l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        linkIds[i] = l.userId;
    }

    // Holds bare pointers into pmesh, dmesh and the link vectors, so all of them must outlive the
    // dtCreateNavMeshData() call.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = polyFlags.data();
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.offMeshConVerts = linkVerts.data();
    p.offMeshConRad = linkRad.data();
    p.offMeshConFlags = linkFlags.data();
    p.offMeshConAreas = linkAreas.data();
    p.offMeshConDir = linkDir.data();
    p.offMeshConUserID = linkIds.data();
    p.offMeshConCount = static_cast<int>(nlinks);
    // These three are in world units and unrounded, not the voxel counts of cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    // Polygon vertices are stored as cell steps from the mesh's own bmin, which includes the
    // lowered floor; the input's bounds would shift the heights.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // Detour indexes vertices with 16 bits and refuses a mesh of 0xffff or more.
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "navigation bake: the walkable area is too large or detailed for one mesh (" +
                std::to_string(pmesh->nverts) + " vertices); split or simplify the surfaces";
        return false;
    }
    // Copied so that out owns its bytes; Detour's block came from its own allocator and has to go
    // back through dtFree().
    out.bytes.assign(data, data + size);
    dtFree(data);
    // Counts ground polygons only; Detour stores a further polygon for each link it keeps.
    out.polygonCount = pmesh->npolys;
    return true;
}

}  // namespace plat
