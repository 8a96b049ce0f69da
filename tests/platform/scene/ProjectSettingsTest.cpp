/*
 * Loads small project.json files from a temporary asset root and checks the layer names and
 * collision masks that result. ProjectSettings::load() returns an empty string on success and a
 * message otherwise, and what it reads lands in the process-wide Layers table. A World built
 * afterwards takes its collision matrix from there. Because the table outlives a test, the fixture
 * loads the project's real file again at the end. The refusal cases rely on that, since they
 * compare against the project's own layers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/world/World.h"
#include "support/TempAssets.h"

namespace {

using plat::Layers;
using plat::ProjectSettings;

// Each case loads a file of its own; the project's file is read again afterwards.
struct Settings : testing::Test {
    struct ReloadProject {
        // Members are destroyed in reverse order, so this load sees the real asset root. An error
        // here would leave a test's table in place for the tests that follow, so it counts as a
        // failure.
        ~ReloadProject() { EXPECT_EQ(ProjectSettings::load(), ""); }
    } reload;  // declared first: runs after `assets` has put the real root back
    test::TempAssets assets;
};

// Slots 0, 2 and 4 are named and 1 and 3 are free, so the first layer a test appends gets number
// 5.
constexpr const char* kEngineSlots = R"("Default", "", "NoRays", "", "UI")";

TEST_F(Settings, NamesAndTheMatrixComeFromTheFileAndNewWorldsStartFromIt) {
    assets.write("project.json", std::string(R"({"layers": [)") + kEngineSlots +
                                     R"(, "Hero", "Blade", "Wall"], "meetsOnly": {"Blade": ["Hero"]}})");
    ASSERT_EQ(ProjectSettings::load(), "");
    EXPECT_EQ(Layers::fromName("Hero"), 5);
    EXPECT_EQ(Layers::fromName("Wall"), 7);
    EXPECT_EQ(Layers::fromName("Player"), -1) << "the old table is gone";
    EXPECT_EQ(Layers::name(6), "Blade");
    // Each mask has one bit per layer, so meeting only layer 5 is 1 << 5, or 32.
    EXPECT_EQ(Layers::meets(6), 1u << 5) << "the blade meets the hero only, not even itself";
    EXPECT_EQ(Layers::meets(5), ~0u) << "the hero meets everything";
    EXPECT_EQ(Layers::meets(7), ~(1u << 6)) << "symmetric: the wall does not meet the blade";
    // The world must be created after the load, as the checks below read the matrix it sets up.
    plat::World world;
    EXPECT_TRUE(plat::Physics::layersCollide(6, 5));
    EXPECT_FALSE(plat::Physics::layersCollide(6, 7));
    EXPECT_FALSE(plat::Physics::layersCollide(6, 6));
    EXPECT_TRUE(plat::Physics::layersCollide(7, 7));
}

TEST_F(Settings, WithoutMeetsOnlyEveryPairMeets) {
    assets.write("project.json", std::string(R"({"layers": [)") + kEngineSlots + "]}");
    ASSERT_EQ(ProjectSettings::load(), "");
    for (int l = 0; l < Layers::kCount; ++l) EXPECT_EQ(Layers::meets(l), ~0u) << l;
}

struct BadCase {
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* text;  // null: no file at all
    const char* says;  // part of the message (after the file name)
};

// GoogleTest finds this by its name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Settings already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadSettings : public Settings, public testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreRefusedWithTheFilePathAndFixAndChangeNothing) {
    // These are read before the bad file is loaded, to show afterwards that a refusal changed
    // nothing.
    const int player = Layers::fromName("Player");
    const uint32_t weapon = Layers::meets(Layers::fromName("EnemyWeapon"));
    ASSERT_GE(player, 0);
    if (GetParam().text) assets.write("project.json", GetParam().text);
    const std::string error = ProjectSettings::load();
    EXPECT_EQ(error.rfind("project.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(Layers::fromName("Player"), player) << "the table is left as it was";
    EXPECT_EQ(Layers::meets(Layers::fromName("EnemyWeapon")), weapon);
}

// The cases keep bare pointers into these strings, so the strings live at namespace scope and not
// in a temporary.
const std::string kLayers = std::string(R"("layers": [)") + kEngineSlots + R"(, "Hero"])";
const std::string kTooMany = [] {
    std::string s = std::string(R"({"layers": [)") + kEngineSlots;
    // Five engine slots and L5 to L32 make 33 entries, one more than a 32-bit mask has bits.
    for (int i = 5; i < 33; ++i) s += ", \"L" + std::to_string(i) + "\"";
    return s + "]}";
}();
const std::string kUnknownKey = "{" + kLayers + R"(, "colours": {}})";
const std::string kMeetsUnknown = "{" + kLayers + R"(, "meetsOnly": {"Ghost": ["Hero"]}})";
const std::string kMeetsEntryUnknown = "{" + kLayers + R"(, "meetsOnly": {"Hero": ["Default", "Ghost"]}})";
const std::string kMeetsNotArray = "{" + kLayers + R"(, "meetsOnly": {"Hero": "Default"}})";
// Free slots are written as empty strings in the layer list, yet an empty string must not name one
// of them here.
const std::string kMeetsFreeSlot = "{" + kLayers + R"(, "meetsOnly": {"Hero": [""]}})";

INSTANTIATE_TEST_SUITE_P(Cases, BadSettings, testing::Values(
    BadCase{"Missing", nullptr, "not found under"},
    BadCase{"NotJson", "{\"layers\": [", "not valid JSON"},
    BadCase{"NotAnObject", "[1, 2]", "JSON object"},
    BadCase{"UnknownKey", kUnknownKey.c_str(), "/colours: unknown key"},
    BadCase{"NoLayers", R"({"meetsOnly": {}})", "/layers: missing array"},
    BadCase{"TooMany", kTooMany.c_str(), "/layers: holds 33 entries"},
    BadCase{"NotAName", R"({"layers": ["Default", 3]})", "/layers/1: expected a layer name"},
    BadCase{"Twice", R"({"layers": ["Default", "", "NoRays", "", "UI", "UI"]})", "/layers/5: \"UI\" is already layer 4"},
    BadCase{"EngineSlotMoved", R"({"layers": ["Default", "NoRays", "", "", "UI"]})", "/layers/2: must be \"NoRays\""},
    BadCase{"NoDefault", R"({"layers": []})", "/layers/0: must be \"Default\""},
    BadCase{"MeetsUnknownLayer", kMeetsUnknown.c_str(), "/meetsOnly/Ghost: \"Ghost\" is not a layer"},
    BadCase{"MeetsUnknownEntry", kMeetsEntryUnknown.c_str(), "/meetsOnly/Hero/1: \"Ghost\" is not a layer"},
    BadCase{"MeetsFreeSlot", kMeetsFreeSlot.c_str(), "/meetsOnly/Hero/0: \"\" is not a layer"},
    BadCase{"MeetsNotAnArray", kMeetsNotArray.c_str(), "/meetsOnly/Hero: expected an array"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
