#include "platform/nav/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// Detour's own section rounding (dtAlign4), in 64 bits so that no count can overflow it.
int64_t align4(int64_t n) { return (n + 3) & ~int64_t(3); }

template <class T>
T at(const unsigned char* base, int64_t index) {
    T value;
    std::memcpy(&value, base + index * int64_t(sizeof(T)), sizeof(T));
    return value;
}

// Coordinates past this, though finite, make squared distances overflow to infinity, and
// Detour's nearest-edge search then finds no edge and reads through a null pointer. A million
// units is far beyond any level (the bake's grid spans at most 2048 cells).
constexpr float kMaxCoordinate = 1e6f;

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    }
    return true;
}

std::string str(int64_t n) { return std::to_string(n); }

// Where each array starts, laid out as Detour lays them (dtNavMesh::addTile).
struct Layout {
    int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, end;
};

Layout layoutOf(const dtMeshHeader& h) {
    Layout l{};
    l.verts = align4(sizeof(dtMeshHeader));
    l.polys = l.verts + align4(int64_t(sizeof(float)) * 3 * h.vertCount);
    l.links = l.polys + align4(int64_t(sizeof(dtPoly)) * h.polyCount);
    l.detailMeshes = l.links + align4(int64_t(sizeof(dtLink)) * h.maxLinkCount);
    l.detailVerts = l.detailMeshes + align4(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount);
    l.detailTris = l.detailVerts + align4(int64_t(sizeof(float)) * 3 * h.detailVertCount);
    l.bvTree = l.detailTris + align4(int64_t(4) * h.detailTriCount);
    l.offMeshCons = l.bvTree + align4(int64_t(sizeof(dtBVNode)) * h.bvNodeCount);
    l.end = l.offMeshCons + align4(int64_t(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    return l;
}

std::string headerProblem(const dtMeshHeader& h) {
    if (h.magic != DT_NAVMESH_MAGIC) return "not Detour tile data";
    if (h.version != DT_NAVMESH_VERSION)
        return "Detour tile version " + str(h.version) + ", this build reads " + str(DT_NAVMESH_VERSION);
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "not a single tile at (0, 0, 0)";
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int c : counts) {
        if (c < 0) return "a negative count in the tile header";
    }
    // Detour writes the last link's free-list entry unconditionally, and a tile without
    // polygons is stored as no tile at all.
    if (h.polyCount < 1 || h.maxLinkCount < 1) return "no polygons or no links";
    if (h.offMeshBase > h.polyCount || h.polyCount - h.offMeshBase != h.offMeshConCount)
        return "off-mesh connections do not match their polygons";
    // Each walkable polygon has its detail mesh (looked up by polygon index).
    if (h.detailMeshCount < h.offMeshBase) return "fewer detail meshes than polygons";
    const float sizes[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb};
    if (!finite(sizes, 3) || !finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor))
        return "a number in the tile header is not finite or out of range";
    // The mesh's tile grid is one tile of this size: an empty extent would divide by zero.
    if (!(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2]) || !(h.bmax[1] >= h.bmin[1]))
        return "empty bounds";
    if (h.bvNodeCount > 0) {
        // Queries scale box corners by the factor into 16-bit tree coordinates.
        for (int k = 0; k < 3; ++k) {
            if (!(h.bvQuantFactor > 0) || !(h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) + 1 < 65535))
                return "a bounding-volume scale that does not fit the tile";
        }
    }
    return {};
}

std::string polygonProblem(const unsigned char* data, const dtMeshHeader& h, const Layout& l) {
    const unsigned char* details = data + l.detailMeshes;
    const unsigned char* tris = data + l.detailTris;
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = at<dtPoly>(data + l.polys, i);
        const bool link = i >= h.offMeshBase;
        if (p.getType() != (link ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return "polygon " + str(i) + " is of the wrong kind";
        if (link ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return "polygon " + str(i) + " has " + str(p.vertCount) + " corners";
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return "polygon " + str(i) + " names vertex " + str(p.verts[k]) + " of " + str(h.vertCount);
            const unsigned short n = p.neis[k];
            if (!link && n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h.offMeshBase)
                return "polygon " + str(i) + " borders polygon " + str(n - 1) + " of " + str(h.offMeshBase);
        }
        if (link) continue;
        const auto d = at<dtPolyDetail>(details, i);
        if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount || int64_t(d.triBase) + d.triCount > h.detailTriCount)
            return "the detail mesh of polygon " + str(i) + " runs past its arrays";
        // A detail corner is one of the polygon's own, or one of its detail vertices. Detour's
        // search for the nearest outline edge assumes at least one triangle with an edge on
        // the outline, as every bake gives.
        bool outline = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = tris + (int64_t(d.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "a detail triangle of polygon " + str(i) + " names a corner it does not have";
                if ((tri[3] >> (k * 2)) & DT_DETAIL_EDGE_BOUNDARY) outline = true;
            }
        }
        if (!outline) return "the detail mesh of polygon " + str(i) + " has no edge on its outline";
    }
    return {};
}

std::string treeAndLinkProblem(const unsigned char* data, const dtMeshHeader& h, const Layout& l) {
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto n = at<dtBVNode>(data + l.bvTree, i);
        // A leaf names a walkable polygon; an inner node says how many nodes its subtree skips.
        if (n.i >= 0 ? n.i >= h.offMeshBase : -int64_t(n.i) > h.bvNodeCount - i)
            return "bounding-volume node " + str(i) + " points outside the tree or the polygons";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto c = at<dtOffMeshConnection>(data + l.offMeshCons, i);
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount) return "off-mesh connection " + str(i) + " has no polygon";
        if (!finite(c.pos, 6) || !finite(&c.rad, 1))
            return "off-mesh connection " + str(i) + " is not finite or out of range";
    }
    for (int64_t off = l.verts; off < l.verts + int64_t(12) * h.vertCount; off += 4) {
        const float v = at<float>(data + off, 0);
        if (!finite(&v, 1)) return "a vertex is not finite or out of range";
    }
    for (int64_t off = l.detailVerts; off < l.detailVerts + int64_t(12) * h.detailVertCount; off += 4) {
        const float v = at<float>(data + off, 0);
        if (!finite(&v, 1)) return "a detail vertex is not finite or out of range";
    }
    return {};
}

}  // namespace

std::string NavTileCheck::problem(const unsigned char* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) return "shorter than a Detour tile header";
    const auto h = at<dtMeshHeader>(data, 0);
    if (std::string why = headerProblem(h); !why.empty()) return why;
    const Layout l = layoutOf(h);
    if (l.end != int64_t(size))
        return "the tile header's counts make " + str(l.end) + " bytes, the data has " + str(int64_t(size));
    if (std::string why = polygonProblem(data, h, l); !why.empty()) return why;
    return treeAndLinkProblem(data, h, l);
}

}  // namespace plat
