// Any bytes as a scene's baked navigation mesh: refused, or read and then taken by Detour as
// the game takes it (a mesh, a query, a nearest polygon and a path) without a fault. Each
// input is tried twice: as a whole file, and as tile data under a sound header whose
// checksum matches, so that the checks of the tile itself are reached.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/nav/NavMeshFile.h"

namespace {

void use(const unsigned char* bytes, size_t size, uint64_t key) {
    plat::NavMeshData mesh;
    std::string why;
    if (plat::NavMeshFile::decode(bytes, size, key, mesh, why) != plat::NavMeshFile::Outcome::Loaded) {
        if (!mesh.bytes.empty()) __builtin_trap();  // a refusal read something
        return;
    }
    if (mesh.bytes.empty()) return;
    dtNavMesh* nav = dtAllocNavMesh();
    if (dtStatusSucceed(nav->init(mesh.bytes.data(), static_cast<int>(mesh.bytes.size()), 0))) {
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        query->init(nav, 256);
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav)->getTile(0);
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        const float a[3] = {lo[0], lo[1], lo[2]}, b[3] = {hi[0], hi[1], hi[2]};
        const float ext[3] = {hi[0] - lo[0], hi[1] - lo[1] + 1, hi[2] - lo[2]};
        dtQueryFilter all;
        dtPolyRef from = 0, to = 0;
        float pa[3], pb[3];
        query->findNearestPoly(a, ext, &all, &from, pa);
        query->findNearestPoly(b, ext, &all, &to, pb);
        if (from && to) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(from, to, pa, pb, &all, path, &count, 64);
            float straight[64 * 3];
            int corners = 0;
            query->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &corners, 64);
        }
        dtFreeNavMeshQuery(query);
    }
    dtFreeNavMesh(nav);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a file: under the key it names, so that the checks past the key are reached.
    uint64_t key = 0;
    if (size >= 24) std::memcpy(&key, data + 16, sizeof key);
    use(data, size, key);
    // As tile data under a header that matches it.
    plat::NavMeshData tile;
    tile.bytes.assign(data, data + size);
    tile.polygonCount = size > 0 ? 1 : 0;
    const std::vector<unsigned char> file = plat::NavMeshFile::encode(5, tile);
    use(file.data(), file.size(), 5);
    return 0;
}
