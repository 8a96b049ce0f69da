/*
 * Writes scene and template files into a temporary assets folder, loads them into a world, and
 * checks what gets built or refused. The good cases cover template overrides, references between
 * objects, and an asynchronous switch that finishes a frame late. The bad cases first load a small
 * valid scene, then try a faulty one, and expect an error naming the file while the first scene
 * stays active. The same fixture serves both, so each test starts with a new world and its own
 * copy of the files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/world/Api.h"
#include "platform/scene/SceneLoading.h"
#include "platform/scene/TextFile.h"
#include "support/Probe.h"
#include "support/TempAssets.h"
#include "support/Host.h"

using test::Probe;

namespace {

struct SceneFiles : testing::Test {
    test::TempAssets assets;
    plat::World world;
    SceneFiles() {
        // The journal is reached through a static call and outlives a single test, so entries from
        // earlier tests are dropped here.
        Probe::journal().clear();
        // The template's root carries counter 2 and label "thing"; scene A overrides only the
        // counter, which lets one load show both an overridden and an inherited value.
        assets.write("templates/Thing.json", R"({"name": "Thing", "objects": [
            {"name": "Thing", "components": [{"type": "TestProbe", "label": "thing", "counter": 2}],
             "children": [{"name": "Part", "position": [0, 1, 0]}]}]})");
        // "@k" points at the object with id "k", and "@t:TestProbe" at a component on the object
        // with id "t". Holder comes before "t" in the list, so its references can only be resolved
        // once the later objects exist.
        assets.write("scenes/A.json", R"({"name": "A", "objects": [
            {"name": "Keeper", "id": "k", "components": [{"type": "TestProbe", "label": "keeper"}]},
            {"name": "Holder", "components": [{"type": "TestProbe", "other": "@k", "otherProbe": "@t:TestProbe",
                                                "list": ["@k", "@t"]}]},
            {"template": "templates/Thing.json", "id": "t", "position": [4, 0, 6],
             "components": [{"type": "TestProbe", "counter": 9}]}]})");
        assets.write("scenes/B.json", R"({"name": "B", "objects": [{"name": "Other"}]})");
    }
};

TEST_F(SceneFiles, LoadsObjectsTemplatesOverridesAndReferences) {
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("A", &error)) << error;
    auto* holder = world.findByName("Holder")->component<Probe>();
    auto* thing = world.findByName("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(holder->other.get(), world.findByName("Keeper"));
    EXPECT_EQ(holder->otherProbe.get(), thing->component<Probe>());
    EXPECT_EQ(holder->list.size(), 2u);
    EXPECT_EQ(thing->component<Probe>()->counter, 9) << "override wins";
    EXPECT_EQ(thing->component<Probe>()->label, "thing") << "template value kept";
    EXPECT_EQ(thing->transform().position(), glm::vec3(4, 0, 6));
    // The part's own position is relative to its parent: (0, 1, 0) under a root at (4, 0, 6) gives
    // (4, 1, 6) in the world.
    EXPECT_EQ(thing->findChild("Part")->transform().position(), glm::vec3(4, 1, 6));
    EXPECT_EQ(world.scenes().activeName(), "A");
}

TEST_F(SceneFiles, AsyncLoadCompletesAtEndOfLaterFrameAndKeepsSurvivors) {
    ASSERT_TRUE(world.scenes().loadNow("A"));
    // These references are tested as booleans after the switch: one to a destroyed object turns
    // false, so no dangling pointer is read.
    plat::Ref<plat::SceneObject> keeper = world.findByName("Keeper");
    plat::Ref<plat::SceneObject> holder = world.findByName("Holder");
    // Only Keeper is marked to survive, which makes Holder the counterexample that must go with
    // scene A.
    world.surviveLoads(keeper.get());
    world.scenes().loadAsync("B");
    // The first frame after the request still ends with A active; the switch is visible only after
    // the second.
    world.frame(1.f / 60);
    EXPECT_EQ(world.scenes().activeName(), "A") << "the old scene runs on for this frame";
    EXPECT_TRUE(holder);
    world.frame(1.f / 60);
    EXPECT_EQ(world.scenes().activeName(), "B");
    EXPECT_FALSE(holder);
    EXPECT_TRUE(keeper);
    EXPECT_NE(world.findByName("Other"), nullptr);
}

// The why text only describes the case; mustMention is the part of the error that shows the loader
// found the right fault, mostly a JSON path or the offending name.
struct BadFile {
    const char* why;
    const char* text;
    const char* mustMention;
};

class BadScenes : public SceneFiles, public testing::WithParamInterface<BadFile> {};

TEST_P(BadScenes, AreRefusedWithFileAndPathAndLeaveTheSceneAsItWas) {
    // Scene B has a single object, Other, which gives the checks below a known state: one live
    // object and the active name "B".
    ASSERT_TRUE(world.scenes().loadNow("B"));
    assets.write("scenes/Bad.json", GetParam().text);
    std::string error;
    EXPECT_FALSE(world.scenes().loadNow("Bad", &error));
    EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mustMention), std::string::npos) << error;
    EXPECT_EQ(world.scenes().activeName(), "B");
    EXPECT_NE(world.findByName("Other"), nullptr);
    // Counting live objects catches leftovers that a lookup by name would miss, such as an object
    // built before the fault was reached.
    EXPECT_EQ(world.liveObjectCount(), 1u) << "nothing half-built is left alive";
}

// Three number cases fail at different stages. 1e400 exceeds a double, so the parser refuses it;
// 1e39 parses but exceeds a float, so the field's path is named; 4294967296 is 2^32, one more than
// 32 bits can hold. The self-including template uses the name scenes/Bad.json because that is
// where the test writes each case's text.
INSTANTIATE_TEST_SUITE_P(Cases, BadScenes, testing::Values(
    BadFile{"not JSON", "{\"objects\": [", "not valid JSON"},
    BadFile{"unknown object key", R"({"objects": [{"name": "X", "colour": 1}]})", "/objects/0/colour"},
    BadFile{"wrong type", R"({"objects": [{"name": "X", "components": [{"type": "TestProbe", "counter": "two"}]}]})",
            "/objects/0/components/0/counter"},
    BadFile{"unregistered component", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "Nope"},
    BadFile{"unknown field", R"({"objects": [{"name": "X", "components": [{"type": "TestProbe", "speed": 1}]}]})",
            "has no field \"speed\""},
    BadFile{"dangling id", R"({"objects": [{"name": "X", "components": [{"type": "TestProbe", "other": "@ghost"}]}]})",
            "ghost"},
    BadFile{"missing template", R"({"objects": [{"template": "templates/Missing.json"}]})", "templates/Missing.json"},
    BadFile{"path out of assets", R"({"objects": [{"template": "../../etc/passwd"}]})", "/objects/0/template"},
    BadFile{"bad vector", R"({"objects": [{"name": "X", "position": [1, 2]}]})", "/objects/0/position"},
    BadFile{"bad layer", R"({"objects": [{"name": "X", "layer": "Sky"}]})", "/objects/0/layer"},
    BadFile{"number beyond a double", R"({"objects": [{"name": "X", "position": [1e400, 0, 0]}]})", "not valid JSON"},
    BadFile{"number beyond a float", R"({"objects": [{"name": "X", "position": [1e39, 0, 0]}]})", "/objects/0/position"},
    BadFile{"NaN written as text", R"({"objects": [{"name": "X", "position": ["NaN", 0, 0]}]})", "/objects/0/position"},
    BadFile{"integer beyond 32 bits", R"({"objects": [{"name": "X", "components": [{"type": "TestProbe", "counter": 4294967296}]}]})",
            "/objects/0/components/0/counter"},
    BadFile{"template that includes itself", R"({"objects": [{"template": "scenes/Bad.json"}]})", "/objects/0/template"},
    BadFile{"truncated", R"({"objects": [{"name": "X", "posit)", "not valid JSON"},
    BadFile{"objects not a list", R"({"objects": {"name": "X"}})", "/objects"},
    BadFile{"empty file", "", "not valid JSON"}));

// Children nested far deeper than any scene needs: refused with the depth limit, not a
// stack overflow in the parser or the builder.
TEST_F(SceneFiles, DeepNestingIsRefused) {
    std::string text = R"({"objects": [)";
    constexpr int kDepth = 100000;
    // Every level opens an object and an array, so the text nests 200000 containers below the
    // outer pair. The second loop closes them in the same number, which keeps the JSON well formed
    // and leaves depth as the only reason to refuse it.
    for (int i = 0; i < kDepth; ++i) text += R"({"name": "X", "children": [)";
    for (int i = 0; i < kDepth; ++i) text += "]}";
    text += "]}";
    assets.write("scenes/Deep.json", text);
    std::string error;
    EXPECT_FALSE(world.scenes().loadNow("Deep", &error));
    // The message is cut to 200 characters so that a failure does not flood the test output.
    EXPECT_NE(error.find("scenes/Deep.json"), std::string::npos) << error.substr(0, 200);
}

TEST_F(SceneFiles, UnknownSceneIsRefusedByName) {
    std::string error;
    EXPECT_FALSE(world.scenes().loadNow("Nowhere", &error));
    EXPECT_NE(error.find("scenes/Nowhere.json"), std::string::npos);
    // A scene name is turned into a path under scenes/, so one that climbs out of that folder must
    // be refused as well.
    EXPECT_FALSE(world.scenes().loadNow("../x", &error));
}

// Data files that are not files: a symlink to a device that never ends ran the game out of
// memory, a FIFO would wait for a writer forever, and a file past the size limit is no real
// asset. Each is refused at once, naming the file, and the scene stays as it was.
struct NotAFile {
    // The what member picks the branch that creates the odd entry, and mention is the reason
    // expected in the error.
    const char* what;
    const char* mention;
};

class NotAFileScenes : public SceneFiles, public testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileScenes, AreRefusedWithoutReadingOrWaiting) {
    const std::string what = GetParam().what;
    const auto path = assets.dir() / "scenes/Odd.json";
    if (what == "device") std::filesystem::create_symlink("/dev/zero", path);
    // This has to come before mkfifo, because a file system without FIFOs would fail the assertion
    // instead of skipping the case.
    if (what == "fifo" && !test::makesFifos()) GTEST_SKIP() << "no FIFOs on this file system";
    if (what == "fifo") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    if (what == "directory") std::filesystem::create_directory(path);
    // The comma expression writes a small valid file first and then yields its path, so
    // resize_file has something to stretch. One byte over kMaxBytes is the smallest size that must
    // be refused, and the content before the padding is valid JSON.
    if (what == "huge") std::filesystem::resize_file((assets.write("scenes/Odd.json", "{}"), path),
                                                     plat::TextFile::kMaxBytes + 1);
    // Loading B after the odd entry is in place shows that its mere presence does not disturb
    // other scenes.
    ASSERT_TRUE(world.scenes().loadNow("B"));
    std::string error;
    EXPECT_FALSE(world.scenes().loadNow("Odd", &error));
    EXPECT_NE(error.find("scenes/Odd.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mention), std::string::npos) << error;
    EXPECT_EQ(world.scenes().activeName(), "B");
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAFileScenes, testing::Values(
    NotAFile{"device", "not a regular file"},
    NotAFile{"fifo", "not a regular file"},
    NotAFile{"directory", "a directory"},
    NotAFile{"huge", "limit of 16 MiB"}));

}  // namespace
