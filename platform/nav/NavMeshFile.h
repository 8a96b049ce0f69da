#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace plat {

// A baked navigation mesh on disk, so that loading a scene reads its mesh instead of baking
// it: a header of our own, then Detour's tile data as the bake made it.
//
//   offset  bytes  field (little-endian)
//   0       4      magic "BBNM"
//   4       4      kFormatVersion
//   8       4      Detour's tile version and sizes of its link types (this build's, to match)
//   12      4      polygons of the mesh (off-mesh connections not counted)
//   16      8      key(): what the mesh was baked from
//   24      8      checksum of the tile data
//   32      4      bytes of tile data that follow; 0: the bake found nothing walkable
//   36      4      zero
//   40      ...    tile data
//
// A file is used only when its key is the key of the scene as it loads now, so a mesh baked
// from other geometry or settings is never taken for this one.
class NavMeshFile {
public:
    // Raise when the layout above changes.
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr size_t kHeaderBytes = 40;
    // 64 MiB: a 400 × 400 level of dense obstacles bakes to a few MiB.
    static constexpr size_t kMaxBytes = size_t(64) << 20;

    // A 64-bit hash of everything that shapes the mesh: the input's vertices (in world space,
    // after the scene's transforms), triangles, areas and links, every bake setting, the bake's
    // revision, Detour's tile version and kFormatVersion. Names of sources are left out.
    static uint64_t key(const NavBuildInput& input, const NavBakeSettings& settings);

    // The whole file for a bake's result.
    static std::vector<unsigned char> encode(uint64_t key, const NavMeshData& data);

    enum class Outcome {
        Loaded,   // `out` holds the mesh (bytes empty when nothing was walkable)
        Missing,  // no file
        Stale,    // a sound file made from other geometry or settings
        Refused,  // not readable, not ours, from another build, truncated or damaged: `why`
    };
    // Reads the file at `path` expecting `key`. Only Loaded touches `out` (its bytes and
    // polygon count; area flags are the caller's, from the same input).
    static Outcome read(const std::string& path, uint64_t key, NavMeshData& out, std::string& why);
    // The same on bytes in memory.
    static Outcome decode(const unsigned char* bytes, size_t size, uint64_t key, NavMeshData& out,
                          std::string& why);
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    static bool write(const std::string& path, const std::vector<unsigned char>& file, std::string& why);
};

}  // namespace plat
