/*
 * Turns a baked mesh into a checkable file image and back. key digests the input and settings of a
 * bake; encode places that digest, a checksum and the sizes in a fixed header ahead of the tile
 * bytes, and write stores the image. read fetches a file and hands it to decode, which works
 * through the header and then the tile data before it gives the caller a mesh. The same key
 * routine must serve both writing and reading, since a differing digest makes a file stale.
 */
#include "platform/nav/NavMeshFile.h"

#include <DetourNavMesh.h>

#include <bit>
#include <type_traits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/nav/NavTileCheck.h"
#include "platform/scene/TextFile.h"

namespace plat {

namespace {

static_assert(std::endian::native == std::endian::little, "mesh files are written little-endian, as in memory");

constexpr char kMagic[4] = {'B', 'B', 'N', 'M'};
// What else must match between the build that baked a file and the one that reads it: the
// tile version, and the size of the link record whose room the tile data holds.
constexpr uint32_t kDetourLayout = uint32_t(DT_NAVMESH_VERSION) << 16 | uint32_t(sizeof(dtPolyRef)) << 8 |
                                   uint32_t(sizeof(dtLink));

// FNV-1a, 64 bits: stale files are found by accident, not by an adversary, so a fast
// non-cryptographic hash is enough.
class Hash {
public:
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // XOR comes before the multiplication, as FNV-1a prescribes, and the unsigned product
        // wraps modulo 2^64 by design. Any change here alters both keys and checksums of files
        // already written.
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void value(const T& v) {
        // The object is hashed as raw memory, padding included, so pass only types without padding
        // bytes.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    template <class T>
    void array(const std::vector<T>& v) {
        // The count goes in first so that elements cannot slide between neighbouring arrays:
        // without it, triangles {0, 1, 2} with areas {0} would hash like {0, 1} with {2, 0}.
        value(uint64_t(v.size()));
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    uint64_t result() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Copied to and from the file as one block, so member order is the file layout. Four 4-byte fields
// fill 16 bytes, the two 8-byte fields start aligned at 16 and 24, and the last two 4-byte fields
// end at 40, which leaves no padding.
struct Header {
    char magic[4];
    uint32_t version;
    uint32_t detourLayout;
    uint32_t polygonCount;
    uint64_t key;
    uint64_t checksum;
    uint32_t dataBytes;
    uint32_t zero;
};
static_assert(sizeof(Header) == NavMeshFile::kHeaderBytes);

uint64_t checksum(const unsigned char* p, size_t n) {
    Hash h;
    h.bytes(p, n);
    return h.result();
}

}  // namespace

// The order of the calls is part of the result, so moving a line makes existing files stale.
// Floats count by their bits: 0.0 and -0.0 give different keys. The size check adds up to 52
// bytes: twelve floats, then the bool padded to four.
uint64_t NavMeshFile::key(const NavBuildInput& input, const NavBakeSettings& s) {
    // A new setting must be hashed below: this fails to compile until it is counted here.
    static_assert(sizeof(NavBakeSettings) == 12 * sizeof(float) + sizeof(float), "hash the new bake setting");
    Hash h;
    h.value(kFormatVersion);
    h.value(NavMeshBuilder::kRevision);
    h.value(kDetourLayout);
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlopeDeg,
                    s.minRegionSize, s.mergeRegionSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDist,
                    s.detailMaxError})
        h.value(f);
    h.value(s.monotoneRegions);
    h.array(input.vertices);
    h.array(input.triangles);
    h.array(input.triangleAreas);
    h.value(uint64_t(input.links.size()));
    // Links are hashed member by member because Link has padding after its bool. Those bytes are
    // unspecified, and hashing the whole struct could give equal links different keys.
    for (const NavBuildInput::Link& l : input.links) {
        h.value(l.start);
        h.value(l.end);
        h.value(l.radius);
        h.value(l.bidirectional);
        h.value(l.area);
        h.value(l.userId);
        h.value(l.crossSeconds);
    }
    return h.result();
}

// An empty mesh is valid input and yields just the 40-byte header.
std::vector<unsigned char> NavMeshFile::encode(uint64_t key, const NavMeshData& data) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFormatVersion;
    h.detourLayout = kDetourLayout;
    h.polygonCount = static_cast<uint32_t>(data.polygonCount);
    h.key = key;
    h.checksum = checksum(data.bytes.data(), data.bytes.size());
    h.dataBytes = static_cast<uint32_t>(data.bytes.size());
    std::vector<unsigned char> file(sizeof h + data.bytes.size());
    std::memcpy(file.data(), &h, sizeof h);
    // The data pointer of an empty vector may be null, which memcpy must not get even for zero
    // bytes.
    if (!data.bytes.empty()) std::memcpy(file.data() + sizeof h, data.bytes.data(), data.bytes.size());
    return file;
}

// The checks build on each other: size before the header is read, magic before the fields mean
// anything, version and layout before the key is compared. The key comes ahead of the checksum, so
// a file made from other input returns without its tile data being hashed.
NavMeshFile::Outcome NavMeshFile::decode(const unsigned char* bytes, size_t size, uint64_t key, NavMeshData& out,
                                         std::string& why) {
    why.clear();
    Header h{};
    if (size < sizeof h) {
        why = "truncated: " + std::to_string(size) + " bytes, shorter than the " + std::to_string(sizeof h) +
              "-byte header";
        return Outcome::Refused;
    }
    // Copied out rather than cast in place, since the caller's bytes need not be aligned for the
    // 8-byte fields.
    std::memcpy(&h, bytes, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "not a navigation mesh file";
        return Outcome::Refused;
    }
    if (h.version != kFormatVersion) {
        why = "format version " + std::to_string(h.version) + ", this build reads " + std::to_string(kFormatVersion);
        return Outcome::Refused;
    }
    if (h.detourLayout != kDetourLayout) {
        why = "baked by a build with another version of Detour";
        return Outcome::Refused;
    }
    if (h.key != key) return Outcome::Stale;
    // The subtraction cannot wrap, because shorter input has already returned. A header that
    // promises 100 bytes needs a file of exactly 140.
    if (h.dataBytes != size - sizeof h) {
        why = "truncated or padded: the header promises " + std::to_string(h.dataBytes) + " bytes of mesh, " +
              std::to_string(size - sizeof h) + " follow";
        return Outcome::Refused;
    }
    const unsigned char* tile = bytes + sizeof h;
    if (checksum(tile, h.dataBytes) != h.checksum || h.zero != 0) {
        why = "damaged: the mesh data does not match its checksum";
        return Outcome::Refused;
    }
    std::vector<unsigned char> copy(tile, tile + h.dataBytes);  // aligned for Detour, owned by the mesh
    if (!copy.empty()) {
        if (std::string problem = NavTileCheck::problem(copy.data(), copy.size()); !problem.empty()) {
            why = "inconsistent mesh data (" + problem + ")";
            return Outcome::Refused;
        }
    }
    // The count lies in the header, outside the checksum, so it is held against the data here: it
    // is zero exactly when there are no tile bytes.
    if ((h.polygonCount == 0) != copy.empty()) {
        why = "inconsistent mesh data (polygon count " + std::to_string(h.polygonCount) + ")";
        return Outcome::Refused;
    }
    // The first write to out; every refusal above leaves the caller's mesh as it was.
    out.bytes = std::move(copy);
    out.polygonCount = static_cast<int>(h.polygonCount);
    return Outcome::Loaded;
}

NavMeshFile::Outcome NavMeshFile::read(const std::string& path, uint64_t key, NavMeshData& out, std::string& why) {
    why.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Outcome::Missing;
    std::string bytes;
    if (!TextFile::read(path, bytes, why, kMaxBytes)) return Outcome::Refused;
    return decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key, out, why);
}

bool NavMeshFile::write(const std::string& path, const std::vector<unsigned char>& file, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // The error is not read here: if the folder cannot be made, opening the temporary file fails
    // and is reported below.
    fs::create_directories(target.parent_path(), ec);
    // Beside the target, so the rename stays on one file system; named by process so that
    // two bakes of the same folder never write into one temporary file.
    const fs::path aside = target.string() + ".tmp" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream f(aside, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // One test covers opening, writing and flushing, because a stream stays failed after its
        // first error.
        if (!f.flush()) {
            why = "cannot write " + aside.string();
            fs::remove(aside, ec);
            return false;
        }
    }
    fs::rename(aside, target, ec);
    if (ec) {
        // The message is built first, since the removal below overwrites ec.
        why = "cannot rename " + aside.string() + " to " + path + " (" + ec.message() + ")";
        fs::remove(aside, ec);
        return false;
    }
    return true;
}

}  // namespace plat
