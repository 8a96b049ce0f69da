/*
 * Checks the toolkit's free helpers: conversions between screen pixels, world points and canvas
 * units counted from the canvas centre, plus mappings for level numbers, angles and ranges, a
 * recursive file listing, and values that are read once and remembered. The toolkit holds canvas
 * size, screen ratio and language in static state that outlives a test, so the tests that need a
 * world share a fixture that clears it on both sides. Inside the caching tests the order of calls
 * is the point: the first usable read fixes the answer until the caches are forgotten. The maths
 * and file tests need neither world nor caches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "input/MorvikToolkit.h"
#include "platform/world/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace {

// Clearing before each test drops what other tests in the same process cached, and clearing
// afterwards keeps this test's screen size or locale from reaching them.
struct ToolkitFixture : testing::Test {
    plat::World world;
    void SetUp() override { MorvikToolkit::ForgetCaches(); }
    void TearDown() override { MorvikToolkit::ForgetCaches(); }
};

using MorvikToolkitTest = ToolkitFixture;

// A pixel position counted from the bottom-left corner, and the canvas units from the centre it
// must become.
struct AnchorCase {
    glm::vec2 screenPx;
    glm::vec2 units;
    const char* why;
};

TEST_F(MorvikToolkitTest, ScreenToAnchorPosMeasuresCanvasUnitsFromTheCentre) {
    world.input().setScreenSize(375, 667);
    const glm::vec2 canvas(750, 1334);
    // The screen is half the canvas on both axes, so an offset from the pixel centre (187.5,
    // 333.5) doubles. Pixel (100, 400) is (-87.5, 66.5) from the centre and becomes (-175, 133).
    const AnchorCase cases[] = {
        {{187.5f, 333.5f}, {0, 0}, "screen centre"},
        {{375, 667}, {375, 667}, "top-right corner: half the canvas"},
        {{0, 0}, {-375, -667}, "bottom-left corner"},
        {{100, 400}, {(100 - 187.5f) * 2, (400 - 333.5f) * 2}, "two units per pixel"},
    };
    for (const auto& c : cases) {
        // The third component must not influence the result: 99 is passed for every case, and the
        // expected values depend on x and y alone.
        const glm::vec2 got = MorvikToolkit::ScreenToAnchorPos({c.screenPx, 99}, canvas);
        EXPECT_NEAR(got.x, c.units.x, 1e-3f) << c.why;
        EXPECT_NEAR(got.y, c.units.y, 1e-3f) << c.why;
    }
}

TEST_F(MorvikToolkitTest, CanvasSizeKeepsSearchingUntilACanvasAtLeastTenWideAndThenNeverChanges) {
    world.input().setScreenSize(750, 1334);
    // This zero must not be cached, or the canvas created further down would never be found.
    EXPECT_EQ(MorvikToolkit::CanvasSize(), glm::vec2(0)) << "no canvas yet";
    // A world-space canvas 5 units wide is too narrow to be taken.
    plat::SceneObject* small = world.createObject("Small");
    small->addComponent<plat::Canvas>()->renderMode = plat::RenderMode::WorldSpace;
    small->component<plat::UiRect>()->sizeDelta = {5, 5};
    // Either zero or the narrow width would pass here. What matters is that neither is remembered.
    EXPECT_LT(MorvikToolkit::CanvasSize().x, 10);
    // Removed at once rather than at the end of a frame, so the next search can meet only the
    // overlay canvas.
    world.destroyImmediate(small);
    plat::SceneObject* o = world.createObject("Canvas");
    o->addComponent<plat::Canvas>();
    o->addComponent<plat::CanvasScaler>();
    EXPECT_EQ(MorvikToolkit::CanvasSize(), glm::vec2(750, 1334));
    // Without an explicit size the conversion uses the cached one.
    EXPECT_NEAR(MorvikToolkit::ScreenToAnchorPos({750, 1334, 0}).x, 375, 1e-3f);
    // An overlay on a square screen would measure square, so only a remembered size can still be
    // 750 by 1334.
    world.input().setScreenSize(1000, 1000);
    EXPECT_EQ(MorvikToolkit::CanvasSize(), glm::vec2(750, 1334)) << "cached for good";
}

TEST_F(MorvikToolkitTest, StandardCanvasIsAnOverlayScalingFromThePortraitReference) {
    plat::Canvas* c = MorvikToolkit::CreateSimpleStandardCanvas();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sceneObject().name, "StandardCanvas");
    EXPECT_EQ(c->renderMode, plat::RenderMode::ScreenSpaceOverlay);
    auto* scaler = c->component<plat::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->scaleMode, plat::ScaleMode::ShorterSide);
    EXPECT_EQ(scaler->referenceResolution, glm::vec2(750, 1334));
    // Portrait: 750 units wide, as width matching; landscape: 750 units high.
    world.input().setScreenSize(540, 960);
    // The shorter side sets the scale: 540 / 750 = 0.72 pixels per unit, so the height is 960 /
    // 0.72 = 1333.33 units.
    EXPECT_NEAR(c->size().x, 750, 1e-3f);
    EXPECT_NEAR(c->size().y, 1333.333f, 1e-2f);
    world.input().setScreenSize(1260, 540);
    // The height is now the shorter side and gives the same 0.72, so the width is 1260 / 0.72 =
    // 1750 units.
    EXPECT_NEAR(c->size().x, 1750, 1e-2f);
    EXPECT_NEAR(c->size().y, 750, 1e-3f);
}

TEST_F(MorvikToolkitTest, WorldPointsProjectThroughTheCameraOntoTheCanvas) {
    world.input().setScreenSize(375, 667);
    const glm::vec2 canvas(750, 1334);
    // Zero is also the answer for a point in the middle of the view, so a caller cannot tell a
    // missing camera from the result alone.
    EXPECT_EQ(MorvikToolkit::WorldToAnchorPos({0, 0, 10}, nullptr, canvas), glm::vec2(0)) << "no camera";
    plat::SceneObject* camObj = world.createObject("Camera");
    auto* cam = camObj->addComponent<plat::Camera>();
    // An unrotated camera looks along +z, which puts the point (0, 0, 10) 20 units straight ahead.
    camObj->transform().setPosition({0, 0, -10});
    // Straight ahead: the canvas centre.
    const glm::vec2 ahead = MorvikToolkit::WorldToAnchorPos({0, 0, 10}, nullptr, canvas);
    EXPECT_NEAR(ahead.x, 0, 1e-3f);
    EXPECT_NEAR(ahead.y, 0, 1e-3f);
    // Right and up of the view land right and up of the centre, in canvas units.
    const glm::vec2 side = MorvikToolkit::WorldToAnchorPos({3, 2, 10}, cam, canvas);
    // The expected position comes from the camera's own projection and then the two units per
    // pixel, so the test holds for whatever field of view the camera has. The sign checks catch a
    // mirrored axis.
    const glm::vec3 px = cam->worldToScreenPoint({3, 2, 10});
    EXPECT_GT(side.x, 0);
    EXPECT_GT(side.y, 0);
    EXPECT_NEAR(side.x, (px.x - 187.5f) * 2, 1e-2f);
    EXPECT_NEAR(side.y, (px.y - 333.5f) * 2, 1e-2f);
}

TEST_F(MorvikToolkitTest, ThePointerBecomesAWorldPointAtTheGivenDepth) {
    world.input().setScreenSize(375, 667);
    EXPECT_EQ(MorvikToolkit::GetMouseWorldPoint(5), glm::vec3(0)) << "no camera";
    plat::SceneObject* camObj = world.createObject("Camera");
    camObj->addComponent<plat::Camera>();
    camObj->transform().setPosition({1, 2, 3});
    world.input().queuePointerMove({187.5f, 333.5f});
    // A queued pointer move reaches the input state only when a frame runs, so the frame has to
    // come before the read.
    world.frame(1.f / 60);
    const glm::vec3 p = MorvikToolkit::GetMouseWorldPoint(5);
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.y, 2, 1e-3f);
    // Depth is counted forward from the camera: 3 + 5 = 8. The pointer is at the screen centre, so
    // x and y stay the camera's own.
    EXPECT_NEAR(p.z, 8, 1e-3f);
    // Off-centre pointers round-trip through the projection.
    world.input().queuePointerMove({300, 100});
    world.frame(1.f / 60);
    const glm::vec3 q = MorvikToolkit::GetMouseWorldPoint(7);
    // The z of a projected point is its distance in front of the camera, so the depth of 7 must
    // come back along with the pixel.
    const glm::vec3 back = plat::Camera::main()->worldToScreenPoint(q);
    EXPECT_NEAR(back.x, 300, 1e-2f);
    EXPECT_NEAR(back.y, 100, 1e-2f);
    EXPECT_NEAR(back.z, 7, 1e-3f);
}

TEST(MorvikToolkitMath, BezierPassesThroughItsEndsAndBlendsTheCentre) {
    const glm::vec3 a(0, 0, 0), m(1, 2, 0), b(2, 0, 4);
    // Exact comparison works at both ends because the weights of the other two points are exactly
    // zero there.
    EXPECT_EQ(MorvikToolkit::GetBezierPos(0, a, m, b), a);
    EXPECT_EQ(MorvikToolkit::GetBezierPos(1, a, m, b), b);
    // Each axis mixes the points differently and still gives 1: x is 0.5 + 0.5, y is the centre's
    // 2 halved, z is a quarter of 4.
    const glm::vec3 half = MorvikToolkit::GetBezierPos(0.5f, a, m, b);  // ¼a + ½m + ¼b
    EXPECT_FLOAT_EQ(half.x, 1);
    EXPECT_FLOAT_EQ(half.y, 1);
    EXPECT_FLOAT_EQ(half.z, 1);
}

// The level number counts from 1, while loopStart and index count from 0.
struct LevelIndexCase {
    int number, length, loopStart, index;
};

// GoogleTest finds this printer through the argument's namespace, so it has to stay in the same
// namespace as the struct.
void PrintTo(const LevelIndexCase& c, std::ostream* os) {
    *os << c.number << " of " << c.length << " from " << c.loopStart;
}

class GetCurrentLevelIndex : public testing::TestWithParam<LevelIndexCase> {};

TEST_P(GetCurrentLevelIndex, MapsLevelNumbersOntoTheListAndLoopsFromTheLoopStart) {
    const auto c = GetParam();
    EXPECT_EQ(MorvikToolkit::GetCurrentLevelIndex(c.number, c.length, c.loopStart), c.index);
}

// With 8 levels and a loop start of 2, the loop is the six entries 2 to 7. Level 14 is five steps
// after level 9, where the loop begins, so it gives 2 + 5 = 7, and level 15 is back at 2.
INSTANTIATE_TEST_SUITE_P(Cases, GetCurrentLevelIndex, testing::Values(
    LevelIndexCase{1, 8, 2, 0},     // first level
    LevelIndexCase{8, 8, 2, 7},     // last level of the list
    LevelIndexCase{9, 8, 2, 2},     // one past the end: the loop start
    LevelIndexCase{14, 8, 2, 7},    // end of the first loop
    LevelIndexCase{15, 8, 2, 2},    // the loop starts again
    LevelIndexCase{0, 8, 2, -1},    // remainders truncate toward zero: (0 - 1) % 8 is -1
    LevelIndexCase{5, 1, 0, 0}));   // a one-level list always gives 0

struct AngleCase {
    float in, out;
};

TEST(MorvikToolkitMath, FormatAngleFoldsOnlyAbove180) {
    // Above 180 a full turn is subtracted: 270 - 360 = -90. Exactly 180 stays, and so does -200,
    // so the result is not confined to -180 to 180.
    const AngleCase cases[] = {{270, -90}, {180, 180}, {-200, -200}, {180.5f, -179.5f}, {0, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MorvikToolkit::FormatAngle(c.in), c.out) << c.in;
}

// In both ranges x is the first end and y the last, and the target may run downwards.
struct MappingCase {
    glm::vec2 from, to;
    float in, out;
    const char* why;
};

TEST(MorvikToolkitMath, FloatMappingClampsThenMapsLinearly) {
    // In the falling case 2.5 is a quarter of the way through 0 to 10, so the result is a quarter
    // of the way from 1 to 0, which is 0.75.
    const MappingCase cases[] = {
        {{0, 10}, {100, 200}, 5, 150, "middle"},
        {{0, 10}, {100, 200}, -3, 100, "below: clamped to the first end"},
        {{0, 10}, {100, 200}, 30, 200, "above: clamped to the last end"},
        {{0, 10}, {1, 0}, 2.5f, 0.75f, "a falling target"},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MorvikToolkit::GetFloatMapping(c.from, c.to, c.in), c.out) << c.why;
}

TEST(MorvikToolkitFiles, ListsFilesFirstThenRecursesIntoSubdirectories) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap from sharing a directory, and the removal below
    // clears what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("morvik-files-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "sub" / "deeper");
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before the listing.
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "sub" / "b.txt") << "b";
    std::ofstream(root / "sub" / "deeper" / "c.txt") << "c";
    std::vector<std::string> paths{"kept"};
    // Directory iteration has no guaranteed order. Each level here holds one file and at most one
    // subdirectory, so the files-first rule alone decides the expected sequence.
    MorvikToolkit::GetAllFilePath(root.string(), paths);
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], "kept") << "appends, never clears";
    EXPECT_EQ(paths[1], (root / "a.txt").string());
    EXPECT_EQ(paths[2], (root / "sub" / "b.txt").string());
    EXPECT_EQ(paths[3], (root / "sub" / "deeper" / "c.txt").string());
    std::vector<std::string> none;
    // A missing directory is treated as an empty one: nothing is added and no exception escapes.
    MorvikToolkit::GetAllFilePath((root / "missing").string(), none);
    EXPECT_TRUE(none.empty());
    fs::remove_all(root);
}

TEST_F(MorvikToolkitTest, RatioIsReadOnceFromTheScreen) {
    world.input().setScreenSize(750, 1500);
    // The ratio is height over width, 1500 / 750 = 2. A fresh read of the square screen below
    // would give 1.
    EXPECT_FLOAT_EQ(MorvikToolkit::Ratio(), 2);
    world.input().setScreenSize(1000, 1000);
    EXPECT_FLOAT_EQ(MorvikToolkit::Ratio(), 2);
}

TEST_F(MorvikToolkitTest, LanguageComesFromTheLocaleAndIsCached) {
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer getenv returned. The pointer
    // is still used later, but only to tell an unset variable from an empty one.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(MorvikToolkit::Language(), SystemLanguage::ChineseTraditional);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(MorvikToolkit::Language(), SystemLanguage::ChineseTraditional) << "cached";
    // The German locale is already in the environment at this point, and forgetting the caches is
    // what lets it be read.
    MorvikToolkit::ForgetCaches();
    EXPECT_EQ(MorvikToolkit::Language(), SystemLanguage::German);
    MorvikToolkit::ForgetCaches();
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(MorvikToolkit::Language(), SystemLanguage::ChineseSimplified);
    if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
    else ::unsetenv("LC_ALL");
}

}  // namespace
