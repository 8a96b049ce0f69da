// A field set on a live component from JSON text, as the inspector does: what a scene file
// takes is taken, and what it refuses is refused with the scene file's own message.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"
#include "support/TempAssets.h"

namespace {

// The json member is raw JSON text, so a string value carries its own quotes, as in "\"wide\"". A
// refusal is a fragment the message must contain, not the whole message.
struct FieldCase {
    const char* field;
    const char* json;
    const char* refusal;  // nullptr: taken
};

// Each case goes through two routes, setField on a live Camera and a whole scene file holding the
// same text, and both must give the same verdict.
class SetField : public testing::TestWithParam<FieldCase> {};

// What a scene file says about the same value in the same field, after its JSON path.
std::string sceneFileSays(const FieldCase& c) {
    test::TempAssets assets;
    // The value is pasted in unescaped, so the loader parses the very characters that setField is
    // given.
    assets.write("scenes/S.json", std::string(R"({"name": "S", "objects": [{"name": "Cam", "components": [{"type": "Camera", ")") +
                                      c.field + "\": " + c.json + "}]}]}");
    plat::World world;
    std::string error;
    // An empty result stands for "accepted", which the taken cases compare against.
    if (world.scenes().loadNow("S", &error)) return "";
    // Cuts at the last ": ", so the file name and JSON path fall away and only the reason is left
    // to compare.
    return error.substr(error.rfind(": ") + 2);
}

TEST_P(SetField, TakesWhatASceneFileTakesAndRefusesTheRestWithItsMessage) {
    const FieldCase c = GetParam();
    plat::World world;
    auto* cam = world.createObject("Cam")->addComponent<plat::Camera>();
    const float fovBefore = cam->fieldOfView;
    std::string error;
    const bool taken = plat::SceneFile::setField(world, world.scenes(), *cam, c.field, c.json, "inspector", error);
    if (!c.refusal) {
        EXPECT_TRUE(taken) << error;
        EXPECT_EQ(sceneFileSays(c), "") << "a scene file takes it too";
        return;
    }
    EXPECT_FALSE(taken);
    // Searching backwards from position 0 can match only there, so a result of 0 means the message
    // starts with this prefix.
    EXPECT_EQ(error.rfind("inspector: /components/Camera/" + std::string(c.field) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_EQ(error.substr(error.rfind(": ") + 2), sceneFileSays(c)) << "the scene file's own words";
    EXPECT_EQ(cam->fieldOfView, fovBefore) << "nothing changed";
}

// The value 1e39 is valid JSON and fits a double, but a float ends near 3.4e38, so it must fail on
// range and not on type.
INSTANTIATE_TEST_SUITE_P(Cases, SetField, testing::Values(
    FieldCase{"fieldOfView", "45", nullptr},
    FieldCase{"clearColor", "\"#ff8000\"", nullptr},
    FieldCase{"clearColor", "[0.1, 0.2, 0.3, 1]", nullptr},
    FieldCase{"isMain", "false", nullptr},
    FieldCase{"fieldOfView", "\"wide\"", "expected a number"},
    FieldCase{"fieldOfView", "1e39", "number out of range"},
    FieldCase{"clearColor", "[1, 2]", "expected an array of 4 numbers"},
    FieldCase{"clearColor", "\"#ff80zz\"", "bad colour"},
    FieldCase{"isMain", "1", "expected true or false"},
    FieldCase{"zoom", "2", "\"Camera\" has no field \"zoom\""}));

TEST(SetField, ValuesLandInTheComponent) {
    plat::World world;
    auto* cam = world.createObject("Cam")->addComponent<plat::Camera>();
    std::string error;
    ASSERT_TRUE(plat::SceneFile::setField(world, world.scenes(), *cam, "fieldOfView", "45.5", "inspector", error));
    ASSERT_TRUE(plat::SceneFile::setField(world, world.scenes(), *cam, "clearColor", "\"#ff0000\"", "inspector", error));
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.5f);
    // Six hex digits carry no alpha, and the colour must come out opaque: ff, 00, 00 become 1, 0,
    // 0 with alpha 1.
    EXPECT_EQ(cam->clearColor, glm::vec4(1, 0, 0, 1));
    // Two numbers side by side are not one JSON value, so the text must be refused as a whole and
    // not read as 4.
    EXPECT_FALSE(plat::SceneFile::setField(world, world.scenes(), *cam, "fieldOfView", "4 5", "inspector", error));
    EXPECT_EQ(error.rfind("inspector: /components/Camera/fieldOfView: ", 0), 0u) << "text that is not JSON: " << error;
}

}  // namespace
