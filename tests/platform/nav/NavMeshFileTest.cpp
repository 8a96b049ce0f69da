/*
 * Checks the stored form of a baked mesh: a header of kHeaderBytes, then the tile bytes, tied by a
 * key to the input and settings they came from. sampleInput and bake supply a real mesh; the tests
 * encode it, alter the input, the settings or single bytes, and see whether decode answers Loaded,
 * Stale or Refused. Damage inside the tile is written with pokeTile and then sealed with reseal,
 * in that order, or the checksum would speak before the tile checks. The last test holds the
 * checker to the other side: real bakes must pass.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavMeshFile.h"
#include "platform/nav/NavTileCheck.h"

namespace {

using plat::NavMeshFile;
using Outcome = NavMeshFile::Outcome;

glm::mat4 boxAt(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1), centre), size); }

// Two floors, a wall and a link across the gap: every array of a tile is in use.
plat::NavBuildInput sampleInput() {
    plat::NavBuildInput in;
    // West comes first on purpose: the key cases change sources[0] and triangleAreas[0] and mean
    // this floor.
    in.addBox(boxAt({-6, -0.5f, 0}, {8, 1, 8}), 0, "West");
    in.addBox(boxAt({6, -0.5f, 0}, {8, 1, 8}), 2, "East");
    in.addBox(boxAt({-6, 1.5f, 2}, {1, 3, 3}), plat::NavBuildInput::kObstacle, "Wall");
    // The floors end at x -2 and 2. Each end of the link lies 0.5 inside its floor, just past the
    // 0.4 that the agent radius takes off the edge.
    in.links.push_back({{-2.5f, 0, 0}, {2.5f, 0, 0}, 1, true, 0, 0, 0});
    return in;
}

plat::NavMeshData bake(const plat::NavBuildInput& in, const plat::NavBakeSettings& s = {}) {
    plat::NavMeshData out;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(plat::NavMeshBuilder::build(in, s, out, error)) << error;
    return out;
}

TEST(NavMeshFile, ReadsBackWhatItWroteUnderTheSameKeyOnly) {
    const auto in = sampleInput();
    const auto data = bake(in);
    ASSERT_FALSE(data.bytes.empty());
    const uint64_t key = NavMeshFile::key(in, {});
    const auto file = NavMeshFile::encode(key, data);
    EXPECT_EQ(file.size(), NavMeshFile::kHeaderBytes + data.bytes.size());

    plat::NavMeshData back;
    std::string why;
    ASSERT_EQ(NavMeshFile::decode(file.data(), file.size(), key, back, why), Outcome::Loaded) << why;
    EXPECT_EQ(back.bytes, data.bytes);
    EXPECT_EQ(back.polygonCount, data.polygonCount);

    plat::NavMeshData untouched;
    // A sound file for another input is Stale, not Refused, and the output must stay as it was.
    EXPECT_EQ(NavMeshFile::decode(file.data(), file.size(), key + 1, untouched, why), Outcome::Stale);
    EXPECT_TRUE(untouched.bytes.empty());
}

TEST(NavMeshFile, ABakeThatFoundNothingWalkableIsASoundEmptyFile) {
    plat::NavBuildInput in;
    in.addBox(boxAt({0, -0.5f, 0}, {0.5f, 1, 0.5f}), 0);  // narrower than an agent
    const auto data = bake(in);
    ASSERT_TRUE(data.bytes.empty());
    const auto file = NavMeshFile::encode(7, data);
    plat::NavMeshData back;
    // Filled beforehand to show that loading an empty mesh clears what the output held.
    back.bytes = {1, 2, 3};
    std::string why;
    ASSERT_EQ(NavMeshFile::decode(file.data(), file.size(), 7, back, why), Outcome::Loaded) << why;
    EXPECT_TRUE(back.bytes.empty());
    EXPECT_EQ(back.polygonCount, 0);
}

// ---- the key: whatever changes the mesh changes it ------------------------------------------

struct KeyCase {
    const char* what;
    std::function<void(plat::NavBuildInput&, plat::NavBakeSettings&)> change;
    bool changesKey;
};

struct MeshFileKeys : testing::TestWithParam<KeyCase> {};

TEST_P(MeshFileKeys, FollowWhatTheMeshIsBakedFrom) {
    const KeyCase c = GetParam();
    auto in = sampleInput();
    plat::NavBakeSettings s;
    const uint64_t before = NavMeshFile::key(in, s);
    c.change(in, s);
    // Compares in both directions: a key that misses a change would let an old mesh load, and one
    // that changes for nothing would cause a needless bake.
    EXPECT_EQ(NavMeshFile::key(in, s) != before, c.changesKey) << c.what;
}

// Names do not shape the mesh, so a rename keeps the key. One float step must change it, so values
// count exactly, without rounding. Swapping two corners keeps the same triangle but turns its
// winding, and with it the side it faces.
INSTANTIATE_TEST_SUITE_P(Cases, MeshFileKeys, testing::Values(
    KeyCase{"nothing", [](auto&, auto&) {}, false},
    KeyCase{"a source renamed", [](auto& in, auto&) { in.sources[0].name = "Elsewhere"; }, false},
    KeyCase{"a vertex moved by one float step",
            [](auto& in, auto&) { in.vertices[5].y = std::nextafter(in.vertices[5].y, 10.f); }, true},
    KeyCase{"a surface's area", [](auto& in, auto&) { in.triangleAreas[0] = 3; }, true},
    KeyCase{"a surface made an obstacle", [](auto& in, auto&) { in.triangleAreas[0] = -1; }, true},
    KeyCase{"a triangle's corners", [](auto& in, auto&) { std::swap(in.triangles[0], in.triangles[1]); }, true},
    KeyCase{"one more surface", [](auto& in, auto&) { in.addPlane(boxAt({0, 0, 9}, {2, 1, 2}), 0); }, true},
    KeyCase{"a link's end", [](auto& in, auto&) { in.links[0].end.z += 0.5f; }, true},
    KeyCase{"a link one way", [](auto& in, auto&) { in.links[0].bidirectional = false; }, true},
    KeyCase{"a link's radius", [](auto& in, auto&) { in.links[0].radius = 2; }, true},
    KeyCase{"a link dropped", [](auto& in, auto&) { in.links.clear(); }, true},
    KeyCase{"the agent radius", [](auto&, auto& s) { s.agentRadius = 0.5f; }, true},
    KeyCase{"the cell size", [](auto&, auto& s) { s.cellSize = 0.25f; }, true},
    KeyCase{"the detail error", [](auto&, auto& s) { s.detailMaxError = 2; }, true},
    KeyCase{"monotone regions", [](auto&, auto& s) { s.monotoneRegions = true; }, true}));

// ---- files that are refused ------------------------------------------------------------------

// Overwrites a field of the header at `offset`.
template <class T>
void poke(std::vector<unsigned char>& f, size_t offset, T value) {
    // Copied bytewise because the offset need not be aligned for T. The size written is that of T,
    // so callers name the type of the field; nothing checks that it fits within f.
    std::memcpy(f.data() + offset, &value, sizeof value);
}

// A Detour header field of the tile inside the file.
template <class T>
void pokeTile(std::vector<unsigned char>& f, size_t fieldOffset, T value) {
    // Offsets here count from the start of the tile, as do those from polyOffset and
    // detailTrisOffset.
    poke(f, NavMeshFile::kHeaderBytes + fieldOffset, value);
}

// Writes the checksum the damaged tile data now has, as a forger would.
void reseal(std::vector<unsigned char>& f) {
    plat::NavMeshData d;
    // Takes the tile bytes as they now are and encodes them afresh. The polygon count at offset 12
    // and the key at 16 are carried over from the old header, so decode still sees the expected
    // key and does not answer Stale.
    d.bytes.assign(f.begin() + NavMeshFile::kHeaderBytes, f.end());
    uint32_t polys;
    std::memcpy(&polys, f.data() + 12, 4);
    d.polygonCount = static_cast<int>(polys);
    uint64_t key;
    std::memcpy(&key, f.data() + 16, 8);
    f = NavMeshFile::encode(key, d);
}

dtMeshHeader tileHeader(const std::vector<unsigned char>& f) {
    dtMeshHeader h;
    // A copy of the header as it stands now: after a poke it shows the changed value, so cases
    // that add to a count read it first.
    std::memcpy(&h, f.data() + NavMeshFile::kHeaderBytes, sizeof h);
    return h;
}

// Rounds up to a multiple of 4, as Detour does for each block of a tile: 13 becomes 16, and 16
// stays.
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }
constexpr size_t kVertsOffset = (sizeof(dtMeshHeader) + 3) & ~size_t(3);

size_t polyOffset(const std::vector<unsigned char>& f, int poly) {
    const dtMeshHeader h = tileHeader(f);
    // A vertex is three floats, 12 bytes. Passing polyCount as the index gives the end of the
    // polygons, which detailTrisOffset starts from.
    return kVertsOffset + align4(12 * size_t(h.vertCount)) + sizeof(dtPoly) * size_t(poly);
}

// Where the detail triangles start, as Detour lays the tile out.
size_t detailTrisOffset(const std::vector<unsigned char>& f) {
    // Links, detail meshes and detail vertices lie between the polygons and the detail triangles,
    // each block padded to 4 bytes.
    const dtMeshHeader h = tileHeader(f);
    return polyOffset(f, h.polyCount) + align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) + align4(12 * size_t(h.detailVertCount));
}

struct BadMeshFile {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> spoil;
    const char* whyPart;
};

struct BadMeshFiles : testing::TestWithParam<BadMeshFile> {};

TEST_P(BadMeshFiles, AreRefusedWithAReasonAndNothingRead) {
    const BadMeshFile c = GetParam();
    const auto in = sampleInput();
    const uint64_t key = NavMeshFile::key(in, {});
    auto file = NavMeshFile::encode(key, bake(in));
    c.spoil(file);
    plat::NavMeshData out;
    std::string why;
    EXPECT_EQ(NavMeshFile::decode(file.data(), file.size(), key, out, why), Outcome::Refused) << c.what;
    // The reason is checked as well, so a case cannot pass because some other check refused the
    // file.
    EXPECT_NE(why.find(c.whyPart), std::string::npos) << c.what << ": " << why;
    EXPECT_TRUE(out.bytes.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadMeshFiles, testing::Values(
    BadMeshFile{"empty", [](auto& f) { f.clear(); }, "truncated"},
    BadMeshFile{"cut inside the header", [](auto& f) { f.resize(20); }, "truncated"},
    BadMeshFile{"cut inside the mesh", [](auto& f) { f.resize(f.size() - 9); }, "truncated"},
    BadMeshFile{"bytes after the mesh", [](auto& f) { f.push_back(0); }, "padded"},
    BadMeshFile{"a JSON file", [](auto& f) {
        const std::string text = R"({ "name": "Level1", "objects": [ { "name": "Ground" } ] })";
        f.assign(text.begin(), text.end());
    }, "not a navigation mesh file"},
    BadMeshFile{"Detour's own tile format without our header", [](auto& f) {
        f.erase(f.begin(), f.begin() + NavMeshFile::kHeaderBytes);
    }, "not a navigation mesh file"},
    BadMeshFile{"a later format", [](auto& f) { poke<uint32_t>(f, 4, NavMeshFile::kFormatVersion + 1); }, "format version"},
    BadMeshFile{"another Detour", [](auto& f) { poke<uint32_t>(f, 8, 0x00060808); }, "another version of Detour"},
    BadMeshFile{"one flipped bit in the mesh", [](auto& f) { f[f.size() / 2] ^= 0x10; }, "checksum"},
    BadMeshFile{"a polygon count that disagrees", [](auto& f) { poke<uint32_t>(f, 12, 0); }, "polygon count"},
    // Forged: damaged tile data under a checksum that matches it. Detour itself would read
    // or write past the buffer on each of these.
    BadMeshFile{"a wrong tile magic", [](auto& f) { pokeTile<int>(f, offsetof(dtMeshHeader, magic), 1); reseal(f); },
            "not Detour tile data"},
    BadMeshFile{"more vertices than bytes", [](auto& f) {
        // The tile does not grow, so its counts now ask for 100 × 12 = 1200 bytes more than it
        // has.
        pokeTile<int>(f, offsetof(dtMeshHeader, detailVertCount), tileHeader(f).detailVertCount + 100); reseal(f);
    }, "counts make"},
    BadMeshFile{"more polygons than links and walkable ones", [](auto& f) {
        // Detour puts link polygons after the walkable ones, so polyCount equals offMeshBase plus
        // offMeshConCount; raising it alone breaks that sum.
        pokeTile<int>(f, offsetof(dtMeshHeader, polyCount), tileHeader(f).polyCount + 100); reseal(f);
    }, "off-mesh connections do not match"},
    BadMeshFile{"no links", [](auto& f) { pokeTile<int>(f, offsetof(dtMeshHeader, maxLinkCount), 0); reseal(f); },
            "no polygons or no links"},
    BadMeshFile{"a negative count", [](auto& f) { pokeTile<int>(f, offsetof(dtMeshHeader, detailTriCount), -4); reseal(f); },
            "negative"},
    BadMeshFile{"a second tile's position", [](auto& f) { pokeTile<int>(f, offsetof(dtMeshHeader, x), 1); reseal(f); },
            "single tile"},
    BadMeshFile{"flat bounds", [](auto& f) {
        // Writes just the first component, so the box is flat along x while y and z keep their
        // extent.
        pokeTile<float>(f, offsetof(dtMeshHeader, bmax), tileHeader(f).bmin[0]); reseal(f);
    }, "empty bounds"},
    BadMeshFile{"a NaN in the header", [](auto& f) {
        // Each ordered comparison with a NaN is false, so a plain range test can let it through.
        pokeTile<float>(f, offsetof(dtMeshHeader, walkableClimb), NAN); reseal(f);
    }, "not finite"},
    BadMeshFile{"a polygon corner past the vertices", [](auto& f) {
        // Hits the first corner of polygon 0; the small sample has far fewer than 60000 vertices.
        pokeTile<unsigned short>(f, polyOffset(f, 0) + offsetof(dtPoly, verts), 60000); reseal(f);
    }, "names vertex"},
    BadMeshFile{"a polygon neighbour past the polygons", [](auto& f) {
        // Stays below 0x8000, the bit Detour uses to mark a border to another tile, so the value
        // is read as a neighbour inside this one.
        pokeTile<unsigned short>(f, polyOffset(f, 0) + offsetof(dtPoly, neis), 30000); reseal(f);
    }, "borders polygon"},
    BadMeshFile{"a polygon with nine corners", [](auto& f) {
        // A Detour polygon has room for six corners, so nine would run past its arrays.
        pokeTile<unsigned char>(f, polyOffset(f, 0) + offsetof(dtPoly, vertCount), 9); reseal(f);
    }, "corners"},
    BadMeshFile{"a tree scale past 16 bits", [](auto& f) {
        // The sample is about 20 units wide, and 20 × 1e4 = 200000 does not fit the tree's 16-bit
        // coordinates, which end at 65535.
        pokeTile<float>(f, offsetof(dtMeshHeader, bvQuantFactor), 1e4f); reseal(f);
    }, "bounding-volume scale"},
    BadMeshFile{"a vertex ten million units out", [](auto& f) { pokeTile<float>(f, kVertsOffset, 1e7f); reseal(f); },
                "out of range"},
    // Detour's nearest-edge search would find no edge and follow a null pointer.
    BadMeshFile{"detail triangles without outline edges", [](auto& f) {
        // A detail triangle takes 4 bytes: three corner indices and, at + 3, the flags that say
        // which edges lie on the outline.
        for (int t = 0; t < tileHeader(f).detailTriCount; ++t) pokeTile<unsigned char>(f, detailTrisOffset(f) + t * 4 + 3, 0);
        reseal(f);
    }, "no edge on its outline"},
    BadMeshFile{"the link's polygon made walkable", [](auto& f) {
        // offMeshBase is the index of the first link polygon. Area and type share one byte, so 0
        // makes it an ordinary ground polygon of area 0.
        const int link = tileHeader(f).offMeshBase;
        pokeTile<unsigned char>(f, polyOffset(f, link) + offsetof(dtPoly, areaAndtype), 0); reseal(f);
    }, "wrong kind"}));

TEST(NavTileCheck, PassesEveryTileTheBakeMakes) {
    // Both ways of forming regions are tried, since each can cut the same floors into different
    // polygons.
    for (bool monotone : {false, true}) {
        plat::NavBakeSettings s;
        s.monotoneRegions = monotone;
        const auto data = bake(sampleInput(), s);
        // An empty string means no problem was found; comparing with it prints the reason when the
        // check fails.
        EXPECT_EQ(plat::NavTileCheck::problem(data.bytes.data(), data.bytes.size()), "");
    }
}

}  // namespace
