#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "input/JoyStickPanel.h"
#include "input/MorvikToolkit.h"
#include "platform/world/ObjectPath.h"
#include "platform/world/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/TempAssets.h"

namespace {

constexpr float kDt = 1.f / 60;

// A 375 × 667 screen: the standard canvas is 750 × 1334 units, two units per pixel, so a
// mix-up of pixels and canvas units shows as a factor of two.
struct JoyStickFixture : testing::Test {
    plat::World world;
    JoyStickPanel* panel = nullptr;
    std::vector<glm::vec2> reports;

    void SetUp() override {
        MorvikToolkit::ForgetCaches();
        world.input().setScreenSize(375, 667);
        panel = JoyStickPanel::GetJoyStickPanel(true, nullptr);
        ASSERT_NE(panel, nullptr);
        panel->OnJoyStickInput([this](glm::vec2 v) { reports.push_back(v); });
    }
    void TearDown() override { MorvikToolkit::ForgetCaches(); }

    plat::SceneObject& base() const { return *panel->sceneObject().findChild("JoyStickBack"); }
    plat::SceneObject& knob() const { return *base().findChild("Stick"); }
    plat::SceneObject& marker() const { return *panel->sceneObject().child(1); }
    glm::vec2 baseAt() const { return base().component<plat::UiRect>()->anchoredPosition; }
    glm::vec2 knobAt() const { return knob().component<plat::UiRect>()->anchoredPosition; }
    glm::vec2 last() const { return reports.back(); }

    // Screen pixels of a point given in canvas units from the screen centre.
    static glm::vec2 px(glm::vec2 units) { return glm::vec2(187.5f, 333.5f) + units / 2.f; }
    void down(glm::vec2 units) { world.input().queuePointerDown(px(units)); world.frame(kDt); }
    void move(glm::vec2 units) { world.input().queuePointerMove(px(units)); world.frame(kDt); }
    void up() { world.input().queuePointerUp(); world.frame(kDt); }
};

void expectNear(glm::vec2 got, glm::vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

using JoyStickPanelTest = JoyStickFixture;

TEST_F(JoyStickPanelTest, IdleIsHiddenWithATransparentMarkerAndReportsZero) {
    EXPECT_EQ(panel->sceneObject().parent()->name, "StandardCanvas");
    EXPECT_FALSE(base().activeLocally());
    EXPECT_FALSE(marker().activeLocally());
    EXPECT_EQ(marker().name, "Stick") << "the marker is a copy of the knob, directly under the panel";
    EXPECT_EQ(marker().component<plat::Image>()->color, glm::vec4(1, 1, 1, 0));
    world.frame(kDt);
    world.frame(kDt);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(last(), glm::vec2(0));
}

TEST_F(JoyStickPanelTest, APressAnywherePlacesTheBaseUnderThePointer) {
    down({-200, 300});
    EXPECT_TRUE(base().activeLocally());
    EXPECT_TRUE(knob().activeInWorld());
    EXPECT_TRUE(marker().activeLocally());
    expectNear(baseAt(), {-200, 300});
    expectNear(knobAt(), {0, 0});
    expectNear(last(), {0, 0});
}

TEST_F(JoyStickPanelTest, WithinTheRadiusTheKnobFollowsThePointerAndTheBaseStays) {
    down({0, 0});
    move({30, -40});  // exactly 50: not beyond the rim
    expectNear(knobAt(), {30, -40});
    expectNear(baseAt(), {0, 0});
    expectNear(last(), {30, -40});
    move({0.5f, 0});  // no dead zone: the smallest push is reported as it is
    expectNear(last(), {0.5f, 0});
    expectNear(baseAt(), {0, 0});
}

TEST_F(JoyStickPanelTest, BeyondTheRadiusTheKnobStaysOnTheRimAndTheBaseDrifts) {
    down({0, 0});
    move({80, 0});
    // The report is the offset before the knob was limited.
    expectNear(last(), {80, 0});
    expectNear(knobAt(), {50, 0});
    // The base centre (screen pixels) closed 5 × 1/60 of its 40-pixel gap; it is drawn there
    // from the next frame on.
    const float drift = 40 * 5 * kDt;
    world.frame(kDt);
    expectNear(baseAt(), {2 * drift, 0});
    expectNear(last(), {80 - 2 * drift, 0});
}

TEST_F(JoyStickPanelTest, TheBaseFollowsUntilThePointerIsBackWithinTheRadius) {
    down({0, 0});
    move({0, 120});
    for (int i = 0; i < 600; ++i) world.frame(kDt);
    // The last drift step closes 1/12 of a gap just over the radius, so the base stops
    // inside (50 × 11/12, 50].
    EXPECT_LE(glm::length(last()), JoyStickPanel::Radius);
    EXPECT_GT(glm::length(last()), JoyStickPanel::Radius * 11 / 12 - 1e-3f);
    const glm::vec2 settled = baseAt();
    world.frame(kDt);
    expectNear(baseAt(), settled);
}

TEST_F(JoyStickPanelTest, ALongFrameMovesTheBaseAtMostOntoThePointer) {
    down({0, 0});
    move({100, 0});
    world.frame(0.3f);  // 5 × 0.3 > 1: limited to the whole gap
    world.frame(kDt);
    expectNear(baseAt(), {100, 0});
    expectNear(last(), {0, 0});
}

TEST_F(JoyStickPanelTest, WhileTimeIsStoppedTheBaseHoldsButDisplacementsAreReported) {
    down({0, 0});
    plat::Time::setTimeScale(0);
    move({0, -90});
    world.frame(kDt);
    expectNear(baseAt(), {0, 0});
    expectNear(last(), {0, -90});
    expectNear(knobAt(), {0, -50});
}

TEST_F(JoyStickPanelTest, ReleaseHidesAndReportsZero) {
    down({0, 0});
    move({20, 20});
    up();
    EXPECT_FALSE(base().activeLocally());
    EXPECT_FALSE(marker().activeLocally());
    EXPECT_EQ(last(), glm::vec2(0));
}

TEST_F(JoyStickPanelTest, PressAndReleaseInOneFrameLeaveItHiddenAndReportZero) {
    world.input().queuePointerDown(px({100, 100}));
    world.input().queuePointerUp(px({100, 100}));
    world.frame(kDt);
    EXPECT_FALSE(base().activeLocally());
    EXPECT_EQ(last(), glm::vec2(0));
}

// A press and its moves within one frame (a flick, or a browser handing over both at once)
// drag on that frame exactly as the same press with the moves a frame later does on the
// moves' frame: same base, knob, marker, reported offset and drift.
struct OneFrameDrag {
    const char* what;
    glm::vec2 at;                     // canvas units, where the finger goes down
    std::vector<glm::vec2> moves;     // in order; the last is where it stays
};
void PrintTo(const OneFrameDrag& c, std::ostream* os) { *os << c.what; }

class JoyStickOneFrameDrag : public JoyStickFixture, public testing::WithParamInterface<OneFrameDrag> {};

TEST_P(JoyStickOneFrameDrag, DragsOnItsFrameAsAMoveInTheNextFrameWould) {
    const OneFrameDrag& c = GetParam();
    struct Seen {
        glm::vec2 base, knob, markerAt, report;
        glm::vec3 downPos;
    };
    auto seen = [&] {
        plat::Value downPos;
        std::string error;
        EXPECT_TRUE(plat::ObjectPath::get(world, "/StandardCanvas/JoyStickPanel:JoyStickPanel._downPos", downPos, error))
            << error;
        return Seen{baseAt(), knobAt(), marker().component<plat::UiRect>()->anchoredPosition, last(),
                    downPos.as<glm::vec3>()};
    };
    // Two frames: the press, then every move.
    down(c.at);
    for (glm::vec2 m : c.moves) world.input().queuePointerMove(px(m));
    world.frame(kDt);
    const Seen twoFrames = seen();
    up();
    // One frame: the press and the moves together.
    world.input().queuePointerDown(px(c.at));
    for (glm::vec2 m : c.moves) world.input().queuePointerMove(px(m));
    world.frame(kDt);
    const Seen oneFrame = seen();
    expectNear(oneFrame.base, twoFrames.base);
    expectNear(oneFrame.knob, twoFrames.knob);
    expectNear(oneFrame.markerAt, twoFrames.markerAt);
    expectNear(oneFrame.report, twoFrames.report);
    EXPECT_NEAR(oneFrame.downPos.x, twoFrames.downPos.x, 1e-3f);
    EXPECT_NEAR(oneFrame.downPos.y, twoFrames.downPos.y, 1e-3f);
    EXPECT_GT(glm::length(oneFrame.report), 0.f) << "the knob is deflected on the press's frame";
    // And the frame after, held still, too.
    world.frame(kDt);
    const Seen oneLater = seen();
    up();
    down(c.at);
    for (glm::vec2 m : c.moves) world.input().queuePointerMove(px(m));
    world.frame(kDt);
    world.frame(kDt);
    expectNear(oneLater.base, baseAt());
    expectNear(oneLater.report, last());
}

INSTANTIATE_TEST_SUITE_P(Cases, JoyStickOneFrameDrag, testing::Values(
    OneFrameDrag{"InsideTheRim", {-150, -67}, {{-120, -67}}},
    OneFrameDrag{"ExactlyOnTheRim", {0, 0}, {{30, -40}}},
    OneFrameDrag{"BeyondTheRimTheBaseDrifts", {100, 200}, {{180, 200}}},
    OneFrameDrag{"ManyMovesOnlyTheLastCounts", {0, 0}, {{300, 300}, {-10, 5}, {20, -60}}},
    OneFrameDrag{"NearTheScreenEdge", {-370, 660}, {{-300, 600}}}),
    [](const testing::TestParamInfo<OneFrameDrag>& i) { return std::string(i.param.what); });

TEST_F(JoyStickPanelTest, InvisibleJoystickStillShowsHidesAndReports) {
    panel->SetJoystickInvisible();
    EXPECT_EQ(base().component<plat::Image>()->color, glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(knob().component<plat::Image>()->color, glm::vec4(1, 1, 1, 0));
    down({0, 0});
    EXPECT_TRUE(base().activeLocally());
    move({10, 0});
    expectNear(last(), {10, 0});
    up();
    EXPECT_FALSE(base().activeLocally());
}

TEST_F(JoyStickPanelTest, EachRegistrationAppendsAListenerAndChains) {
    std::vector<glm::vec2> second;
    EXPECT_EQ(panel->OnJoyStickInput([&](glm::vec2 v) { second.push_back(v); }), panel);
    down({0, 0});
    move({5, 5});
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), last());
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(JoyStickPanelTest, TheCanvasSizeIsReadOnceAndKept) {
    expectNear(panel->CanvasSize(), {750, 1334});
    world.input().setScreenSize(750, 750);  // the canvas would now be 750 × 750
    expectNear(panel->CanvasSize(), {750, 1334});
}

TEST(JoyStickPanelCreation, UnderAGivenRootWithoutANewCanvas) {
    plat::World world;
    plat::SceneObject* root = world.createObject("HUD");
    root->addComponent<plat::Canvas>();
    JoyStickPanel* panel = JoyStickPanel::GetJoyStickPanel(false, &root->transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sceneObject().parent(), root);
    EXPECT_EQ(world.findByName("StandardCanvas"), nullptr);
    EXPECT_EQ(panel->sceneObject().findChild("JoyStickBack/Stick")->component<plat::Image>()->color.w, 0);
}

TEST(JoyStickPanelCreation, AMissingTemplateGivesNoPanel) {
    test::TempAssets assets;  // an empty assets folder
    plat::World world;
    EXPECT_EQ(JoyStickPanel::GetJoyStickPanel(true, nullptr), nullptr);
}

TEST(JoyStickPanelCreation, AHierarchyWithoutTheKnobIsRefusedQuietly) {
    plat::World world;
    plat::SceneObject* o = world.createObject("Panel");
    o->addComponent<plat::UiRect>();
    JoyStickPanel* panel = o->addComponent<JoyStickPanel>();
    std::vector<glm::vec2> got;
    panel->OnJoyStickInput([&](glm::vec2 v) { got.push_back(v); });
    world.input().queuePointerDown({10, 10});
    world.frame(kDt);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], glm::vec2(0));
}

}  // namespace
