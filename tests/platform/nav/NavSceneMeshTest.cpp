// A scene's mesh from its baked file: the same paths as a fresh bake; a missing, stale or bad
// file baked at load with one log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/world/World.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;
using MeshFile = plat::NavSystem::MeshFile;
using MeshSource = plat::NavSystem::MeshSource;

// Two floors with a gap that only the link crosses, and a wall in the way on the west side.
constexpr const char* kCrossing = R"({ "name": "Crossing", "objects": [
    { "name": "West", "position": [-6, -0.5, 0], "components": [ { "type": "NavSurface", "size": [8, 1, 8] } ] },
    { "name": "East", "position": [6, -0.5, 0], "components": [ { "type": "NavSurface", "size": [8, 1, 8], "area": 2 } ] },
    { "name": "Wall", "position": [-5, 1.5, 1], "components": [
        { "type": "NavSurface", "size": [1, 3, 5], "walkable": false } ] },
    { "name": "PadA", "id": "padA", "position": [-2.6, 0, 0] },
    { "name": "PadB", "id": "padB", "position": [2.6, 0, 0] },
    { "name": "Jump", "components": [ { "type": "OffMeshLink", "start": "@padA", "end": "@padB" } ] },
    { "name": "Walker", "position": [-8.5, 0, 2.5], "components": [ { "type": "NavAgent", "speed": 4 } ] } ] })";

// On the east floor, which spans x = 2 to 10 and z = -4 to 4, so a walk from the west has to take
// the link.
const glm::vec3 kTarget{8, 0, -2};

// Gives each test its own asset folder holding the scene, and the path where its baked mesh is
// expected, beside the scene under the same name. file is built from assets.dir(), so it must stay
// declared after assets.
struct SceneMesh : testing::Test {
    test::TempAssets assets;
    fs::path file = assets.dir() / "scenes" / "Crossing.nav";

    SceneMesh() {
        assets.write("scenes/Crossing.json", kCrossing);
        // The recent lines are shared by the whole process; without this, lines from an earlier
        // test would be counted here.
        plat::Log::clearRecent();
    }

    // Loads the scene into a new world. The mode and settings go in before loadNow, because the
    // load itself decides between reading the file and baking.
    std::unique_ptr<plat::World> load(MeshFile mode, const plat::NavBakeSettings& settings = {}) {
        auto world = std::make_unique<plat::World>();
        auto& nav = world->system<plat::NavSystem>();
        nav.meshFile = mode;
        nav.settings = settings;
        std::string error;
        EXPECT_TRUE(world->scenes().loadNow("Crossing", &error)) << error;
        return world;
    }
    // Leaves a good file on disk: the world that wrote it is dropped at once, and the log is
    // cleared so that later counts cover only the load under test.
    void bakeFile() {
        load(MeshFile::Write);
        ASSERT_TRUE(fs::exists(file));
        plat::Log::clearRecent();
    }
    // Where the walker stands in each of 300 frames on its way to the far side.
    static std::vector<glm::vec3> walk(plat::World& world) {
        auto* agent = world.findByName("Walker")->component<plat::NavAgent>();
        EXPECT_TRUE(agent->setDestination(kTarget));
        std::vector<glm::vec3> path;
        // 300 frames of 1/60 s make 5 s, up to 20 units at the walker's speed of 4, against 16.5
        // in x alone.
        for (int i = 0; i < 300; ++i) {
            // The fixed step gives both worlds the same sequence of times, which lets their walks
            // be compared frame by frame.
            world.frame(1.f / 60);
            path.push_back(agent->transform().position());
        }
        return path;
    }
    static std::vector<std::string> navLines() {
        std::vector<std::string> lines;
        // Picks out the navigation lines logged since the last clearRecent, so tests can count
        // them whatever else was logged.
        for (const auto& l : plat::Log::recent()) {
            if (l.find("navigation:") != std::string::npos) lines.push_back(l);
        }
        return lines;
    }
};

TEST_F(SceneMesh, ABakedFileGivesTheSamePathsAsAFreshBake) {
    bakeFile();
    auto fromFile = load(MeshFile::Read);
    EXPECT_EQ(fromFile->system<plat::NavSystem>().meshSource(), MeshSource::File);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(navLines().empty()) << navLines().front();
    // The file is still on disk here; Ignore makes the load bake all the same, which gives the
    // walk to compare with.
    auto fresh = load(MeshFile::Ignore);
    EXPECT_EQ(fresh->system<plat::NavSystem>().meshSource(), MeshSource::Bake);
    EXPECT_EQ(fromFile->system<plat::NavSystem>().polygonCount(), fresh->system<plat::NavSystem>().polygonCount());

    const auto a = walk(*fromFile);
    const auto b = walk(*fresh);
    // Compared exactly, with no tolerance: a mesh that differed slightly after its trip through
    // the file could shift a position and fail here.
    EXPECT_EQ(a, b) << "the walks part";
    // Across the gap, which only the link crosses, and past the wall.
    EXPECT_LT(glm::length(a.back() - kTarget), 0.5f);
}

TEST_F(SceneMesh, AMissingFileIsBakedWithOneLogLine) {
    auto world = load(MeshFile::Read);
    auto& nav = world->system<plat::NavSystem>();
    EXPECT_EQ(nav.meshSource(), MeshSource::Bake);
    EXPECT_TRUE(nav.hasMesh());
    const auto lines = navLines();
    // Stops the test unless there is exactly one line, which also makes lines[0] valid below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("has no baked mesh (" + file.string() + ")"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(file)) << "the game never writes into the build's folder";
}

TEST_F(SceneMesh, AnEditedSceneIsBakedAnewFromWhatItHasNow) {
    bakeFile();
    // The east floor moved 10 units north: the old mesh has nothing there.
    std::string edited = kCrossing;
    // The 12 is the length of the text searched for. The west floor's "[-6, -0.5, 0]" does not
    // match it, so only the east floor moves.
    edited.replace(edited.find("[6, -0.5, 0]"), 12, "[6, -0.5, 10]");
    assets.write("scenes/Crossing.json", edited);
    auto world = load(MeshFile::Read);
    auto& nav = world->system<plat::NavSystem>();
    EXPECT_EQ(nav.meshSource(), MeshSource::Bake);
    const auto lines = navLines();
    ASSERT_EQ(lines.size(), 1u) << lines.back();
    EXPECT_NE(lines[0].find("was baked from other surfaces or settings"), std::string::npos) << lines[0];
    glm::vec3 onMesh;
    // The moved floor spans z = 6 to 14, so z = 10 lies on it, while z = 0 is 6 units from its
    // edge, far beyond the reach of 0.5. The old mesh would give the opposite answers.
    EXPECT_TRUE(nav.samplePosition({6, 0, 10}, onMesh, 0.5f));
    EXPECT_FALSE(nav.samplePosition({6, 0, 0}, onMesh, 0.5f));
}

TEST_F(SceneMesh, OtherBakeSettingsMakeTheFileStale) {
    bakeFile();
    plat::NavBakeSettings wider;
    // The scene is untouched, so this setting alone must make the file count as stale.
    wider.agentRadius = 0.6f;
    auto world = load(MeshFile::Read, wider);
    EXPECT_EQ(world->system<plat::NavSystem>().meshSource(), MeshSource::Bake);
    ASSERT_EQ(navLines().size(), 1u);
    EXPECT_NE(navLines()[0].find("other surfaces or settings"), std::string::npos);
}

TEST_F(SceneMesh, LaterBakesInTheSceneNeverLookAtTheFile) {
    bakeFile();
    auto world = load(MeshFile::Read);
    auto& nav = world->system<plat::NavSystem>();
    ASSERT_EQ(nav.meshSource(), MeshSource::File);
    world->findByName("Wall")->setActive(false);  // re-bakes before the next use
    world->frame(1.f / 60);
    EXPECT_EQ(nav.meshSource(), MeshSource::Bake);
    // Only a load that cannot use its file logs a line; a bake caused by a change in the running
    // scene stays silent.
    EXPECT_TRUE(navLines().empty()) << navLines().front();
}

// One way to ruin a good file: what labels failures, spoil alters the file on disk, and logPart is
// the reason the log must give.
struct DamagedFile {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    const char* logPart;
};

struct DamagedFiles : SceneMesh, testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFiles, AreRefusedWithOneLogLineAndTheSceneBakes) {
    const DamagedFile c = GetParam();
    bakeFile();
    // Runs between the bake and the load, so the damage is the only thing wrong with the file.
    c.spoil(file);
    auto world = load(MeshFile::Read);
    auto& nav = world->system<plat::NavSystem>();
    EXPECT_EQ(nav.meshSource(), MeshSource::Bake) << c.what;
    EXPECT_TRUE(nav.hasMesh()) << c.what;
    const auto lines = navLines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(file.string() + " is refused ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.logPart), std::string::npos) << lines[0];
}

// Binary mode in both helpers keeps the bytes as they are, with no line-end translation that would
// damage the file in some other way.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Opening for output empties the file first, so shorter contents leave no old tail. The temporary
// stream closes at the end of the statement, before the scene is loaded.
void replace(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles, testing::Values(
    DamagedFile{"empty", [](const fs::path& p) { replace(p, ""); }, "truncated"},
    DamagedFile{"cut short", [](const fs::path& p) {
        const std::string b = contents(p);
        replace(p, b.substr(0, b.size() - 100));
    }, "truncated"},
    DamagedFile{"a bit flipped", [](const fs::path& p) {
        std::string b = contents(p);
        // Flips one bit and keeps the length, so the file is not cut short and the checksum has to
        // notice.
        b[b.size() - 30] ^= 0x40;
        replace(p, b);
    }, "checksum"},
    DamagedFile{"a scene file under its name", [](const fs::path& p) { replace(p, kCrossing); },
                "not a navigation mesh file"},
    DamagedFile{"a folder under its name", [](const fs::path& p) {
        // The file has to go first, as a directory cannot be created where a file of that name
        // exists.
        fs::remove(p);
        fs::create_directory(p);
    }, "a directory"}));

TEST(SceneMeshWithoutSurfaces, HasNoFileAndSaysNothing) {
    test::TempAssets assets;
    assets.write("scenes/Empty.json", R"({ "name": "Empty", "objects": [ { "name": "Nothing" } ] })");
    plat::Log::clearRecent();
    // Write comes first, so a file wrongly written for the empty scene would be there for Read to
    // find. Each mode gets a new world.
    for (MeshFile mode : {MeshFile::Write, MeshFile::Read}) {
        plat::World world;
        world.system<plat::NavSystem>().meshFile = mode;
        ASSERT_TRUE(world.scenes().loadNow("Empty"));
        EXPECT_EQ(world.system<plat::NavSystem>().meshSource(), MeshSource::None);
    }
    EXPECT_FALSE(fs::exists(assets.dir() / "scenes" / "Empty.nav"));
    // Searches without the colon that navLines looks for, so any mention of navigation fails the
    // test.
    for (const auto& l : plat::Log::recent()) EXPECT_EQ(l.find("navigation"), std::string::npos) << l;
}

}  // namespace
