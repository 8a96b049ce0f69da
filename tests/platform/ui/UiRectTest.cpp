/*
 * Checks the layout arithmetic from the screen down to single rectangles. The scaler turns a
 * screen size into a scale, the canvas size is the screen divided by that scale, and each
 * rectangle is placed in its parent by anchors, pivot and offsets. Later tests carry the results
 * on to screen pixels or world units and back. Sizes and positions are read straight after the
 * fields are set, with no frame run in between, so they must be right without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/UiFixture.h"

namespace {

using glm::vec2;

// The tolerance of 0.01 covers expected values written with rounded decimals; the label tells
// which case and which axis failed.
void expectNear(vec2 got, vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 0.01f) << what << ".y";
}

// --- the scaler and the canvas size --------------------------------------------------------

struct ScreenCase {
    int w, h;
    // Passed on to the scaler's widthWeight: 0 takes the scale from the width, 1 from the height,
    // and values between blend the two.
    float match;
    float scale;     // pixels per canvas unit
    vec2 canvas;     // canvas size in canvas units
};

class CanvasSizeOnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasSizeOnScreen, ScalesFromTheReferenceResolution) {
    const ScreenCase c = GetParam();
    test::UiWorld ui(c.w, c.h);
    plat::Canvas* canvas = ui.canvas("C", 0, c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    expectNear(canvas->size(), c.canvas, "canvas size");
    // Children are laid out in this rectangle, so it has to agree with size().
    expectNear(canvas->rectTransform()->size(), c.canvas, "the canvas's own rectangle");
}

// Width matched, 540 / 750 gives 0.72 and the height becomes 960 / 0.72 = 1333.333. Height
// matched, 960 / 1334 gives 0.7196402 and the width becomes 750.375. In the last row the two
// scales are 0.5 and 1; blending their logarithms halfway gives sqrt(0.5) = 0.7071, where a plain
// average would give 0.75.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasSizeOnScreen, testing::Values(
    ScreenCase{750, 1334, 0, 1, {750, 1334}},                // the reference itself
    ScreenCase{540, 960, 0, 0.72f, {750, 1333.333f}},       // the default window: width matched
    ScreenCase{1080, 1920, 0, 1.44f, {750, 1333.333f}},     // a phone at twice the window
    ScreenCase{1334, 750, 0, 1.778667f, {750, 421.664f}},   // landscape: still 750 wide
    ScreenCase{540, 960, 1, 0.7196402f, {750.375f, 1334}}, // height matched
    ScreenCase{375, 1334, 0.5f, 0.7071068f, {530.33f, 1886.56f}}));  // halfway: log-space blend

TEST(CanvasScaler, WithoutScalerOrAtConstantSizeTheCanvasIsInPixelsTimesFactor) {
    test::UiWorld ui(540, 960);
    auto* bare = ui.world.createObject("Bare")->addComponent<plat::Canvas>();
    expectNear(bare->size(), {540, 960}, "no scaler: one unit per pixel");
    plat::Canvas* scaled = ui.canvas("Scaled");
    auto* scaler = scaled->component<plat::CanvasScaler>();
    scaler->scaleMode = plat::ScaleMode::ConstantPixelSize;
    // Two pixels per unit, so a 540 × 960 screen holds 270 × 480 units.
    scaler->scaleFactor = 2;
    expectNear(scaled->size(), {270, 480}, "constant factor 2");
    ui.world.input().setScreenSize(1080, 1920);
    expectNear(scaled->size(), {540, 960}, "the size follows the screen");
}

// A screen size and the canvas a scale mode should give on it.
struct ScaledCanvas {
    int w, h;
    vec2 canvas;
};

// Expanding keeps the whole reference on screen: 9:16 gives the reference canvas, a
// narrower portrait is width matched, anything wider (tablets, landscape) height matched.
TEST(CanvasScaler, ExpandingScalesByTheShorterSideOfTheReference) {
    // The smaller of the two scales wins. For 720 × 960 they are 0.96 by width and 0.7196 by
    // height, so the canvas is 1000.5 × 1334. For 540 × 1260 they are 0.72 and 0.9445, so it is
    // 750 × 1750.
    const ScaledCanvas cases[] = {
        {750, 1334, {750, 1334}},  {540, 960, {750.375f, 1334}}, {540, 1260, {750, 1750}},
        {720, 960, {1000.5f, 1334}}, {1260, 540, {3112.667f, 1334}}, {1334, 750, {2372.74f, 1334}},
    };
    for (const ScaledCanvas& c : cases) {
        test::UiWorld ui(c.w, c.h);
        plat::Canvas* canvas = ui.canvas("C");
        canvas->component<plat::CanvasScaler>()->scaleMode = plat::ScaleMode::ExpandFromReference;
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        expectNear(canvas->size(), c.canvas, at.c_str());
        // Just under 750, to allow for float rounding when the width is the matched side.
        EXPECT_GE(canvas->size().x, 749.99f) << at << ": the reference's width is on screen";
        EXPECT_GE(canvas->size().y, 1333.99f) << at << ": and its height";
    }
}

// The shorter side: width matched on every portrait screen (the same canvas as the
// default), and in landscape the reference's 750 units span the screen's height.
TEST(CanvasScaler, TheShorterSideMatchesTheReferencesShorterSideEitherWayRound) {
    // The scale is the screen's shorter side over 750: 1260 × 540 gives 0.72 and a canvas of 1750
    // × 750, and the square screen gives 750 on both sides.
    const ScaledCanvas cases[] = {
        {750, 1334, {750, 1334}}, {540, 960, {750, 1333.333f}}, {540, 1260, {750, 1750}},
        {720, 960, {750, 1000}},  {960, 720, {1000, 750}},      {1260, 540, {1750, 750}},
        {1000, 1000, {750, 750}},
    };
    for (const ScaledCanvas& c : cases) {
        test::UiWorld ui(c.w, c.h);
        plat::Canvas* canvas = ui.canvas("C");
        auto* scaler = canvas->component<plat::CanvasScaler>();
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        if (c.w <= c.h) {
            // Must be read before the mode changes: the fixture's scaler still matches the width
            // here, and that is the size to compare with.
            const vec2 widthMatched = canvas->size();
            scaler->scaleMode = plat::ScaleMode::ShorterSide;
            expectNear(canvas->size(), widthMatched, (at + ": as width matching").c_str());
        }
        // Landscape screens skip the block above, so the mode is set here for them.
        scaler->scaleMode = plat::ScaleMode::ShorterSide;
        expectNear(canvas->size(), c.canvas, at.c_str());
    }
}

// --- rectangles: anchors, pivots, sizes ------------------------------------------------------

struct RectCase {
    const char* why;
    vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    vec2 wantMin, wantMax;  // in canvas units, canvas of 750 × 1334 with origin bottom left
};

class RectInCanvas : public testing::TestWithParam<RectCase> {};

TEST_P(RectInCanvas, LandsWhereAnchorsPivotAndOffsetsPutIt) {
    const RectCase c = GetParam();
    test::UiWorld ui;  // the reference screen: one canvas unit per pixel
    plat::Canvas* canvas = ui.canvas();
    // Placeholder values only: rect() gives both anchors the same point, so the stretched cases
    // need their anchors written afterwards.
    plat::UiRect* r = ui.rect(*canvas, "R", {0, 0}, {0, 0}, {0, 0});
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->anchoredPosition = c.anchoredPosition;
    r->sizeDelta = c.sizeDelta;
    const plat::UiBox box = r->canvasRect();
    expectNear(box.min, c.wantMin, c.why);
    expectNear(box.max, c.wantMax, c.why);
}

// A box's size is the anchor span times the parent's size, plus sizeDelta; its pivot sits at the
// matching point of that span, moved by anchoredPosition. For the top-right corner the pivot lands
// at (745, 1329), and 80 × 40 down and left of it starts at (665, 1289). For the 10-unit margin
// the width is 750 - 20 = 730, centred, so it runs from 10 to 740.
INSTANTIATE_TEST_SUITE_P(Anchors, RectInCanvas, testing::Values(
    RectCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {325, 642}, {425, 692}},
    RectCase{"offset from the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 50}, {335, 622}, {435, 672}},
    RectCase{"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {80, 40}, {665, 1289}, {745, 1329}},
    RectCase{"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {60, 60}, {20, 30}, {80, 90}},
    RectCase{"stretched over the canvas", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {750, 1334}},
    RectCase{"stretched with a 10-unit margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10}, {740, 1324}},
    RectCase{"top bar, full width", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {0, 1234}, {750, 1334}},
    RectCase{"pivot at the left edge moves the box right", {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {100, 50}, {375, 642}, {475, 692}}));

TEST(UiRect, NestedRectanglesUseTheParentsRectangleAndScale) {
    test::UiWorld ui;
    plat::Canvas* canvas = ui.canvas();
    // Covers (100, 200) to (300, 300). The child's top-right corner is 10 units inside the
    // panel's, at (290, 290), and its 20 × 20 box starts at (270, 270).
    plat::UiRect* panel = ui.rect(*canvas, "Panel", {0, 0}, {100, 200}, {200, 100}, {0, 0});
    plat::UiRect* child = ui.rect(*panel, "Child", {1, 1}, {-10, -10}, {20, 20}, {1, 1});
    expectNear(child->canvasRect().min, {270, 270}, "child min");
    expectNear(child->canvasRect().max, {290, 290}, "child max");
    // Distances from the pivot at (100, 200) double: the child's min was (170, 70) away and is now
    // (340, 140) away, at (440, 340).
    panel->transform().setLocalScale({2, 2, 1});  // around the panel's pivot, its lower-left
    expectNear(child->canvasRect().min, {440, 340}, "scaled child min");
    expectNear(child->canvasRect().max, {480, 380}, "scaled child max");
}

TEST(UiRect, WorldPositionIsScreenPixelsAndSetPositionInvertsIt) {
    test::UiWorld ui(540, 960);  // 0.72 pixels per unit
    plat::Canvas* canvas = ui.canvas();
    plat::UiRect* panel = ui.rect(*canvas, "Panel", {0, 0}, {0, 0}, {0, 0});
    panel->anchorMax = {1, 1};  // covers the canvas, pivot at its centre
    plat::UiRect* base = ui.rect(*panel, "Base", {.5f, .5f}, {100, -50}, {80, 80});
    plat::UiRect* knob = ui.rect(*base, "Knob", {.5f, .5f}, {0, 0}, {40, 40});
    const glm::vec3 p = base->position();
    // The panel's centre is at pixel (270, 480); the base's offset of (100, -50) units is scaled
    // by 0.72 to (72, -36) pixels.
    EXPECT_NEAR(p.x, 270 + 100 * 0.72f, 1e-3f);
    EXPECT_NEAR(p.y, 480 - 50 * 0.72f, 1e-3f);
    // Placing the knob at a screen point makes its anchored position the offset from the
    // base's centre in canvas units (what the joystick reads).
    knob->setPosition({270 + 130 * 0.72f, 480 - 10 * 0.72f, 0});
    // The knob was put at (130, -10) units from the screen's centre and the base is at (100, -50),
    // which leaves (30, 40).
    expectNear(knob->anchoredPosition, {30, 40}, "knob offset");
    EXPECT_NEAR(knob->position().x, 270 + 130 * 0.72f, 1e-3f);
}

TEST(UiRect, WorldSpaceCanvasMapsUnitsThroughItsTransform) {
    test::UiWorld ui;
    auto* o = ui.world.createObject("HealthBar");
    auto* canvas = o->addComponent<plat::Canvas>();
    canvas->renderMode = plat::RenderMode::WorldSpace;
    // In world space the size is set here and doesn't come from the screen. At a scale of 0.01,
    // 100 × 10 units make a bar 1 × 0.1 in the world.
    canvas->rectTransform()->sizeDelta = {100, 10};
    o->transform().setPosition({3, 2, 1});
    o->transform().setLocalScale(glm::vec3(0.01f));
    // Anchor and pivot are both at the middle of the right edge, so position() gives that edge
    // whatever the fill's width.
    plat::UiRect* fill = ui.rect(*canvas, "Fill", {1, .5f}, {0, 0}, {20, 10}, {1, .5f});
    const glm::vec3 p = fill->position();  // the canvas's right edge
    // The bar is 1 wide and centred on x = 3, so its right edge is at 3.5.
    EXPECT_NEAR(p.x, 3.5f, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 1, 1e-4f);
    // The transform's 0.01 is not part of the scale factor.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

TEST(UiRect, CanvasIsTheRootCanvasAndANestedCanvasIsOnlyAPart) {
    test::UiWorld ui;
    plat::Canvas* root = ui.canvas();
    plat::UiRect* part = ui.rect(*root, "Part", {0, 0}, {50, 60}, {100, 100}, {0, 0});
    part->sceneObject().addComponent<plat::Canvas>();
    plat::UiRect* inner = ui.rect(*part, "Inner", {0, 0}, {0, 0}, {10, 10}, {0, 0});
    // canvas() goes past the nearer canvas on the part and returns the outermost one.
    EXPECT_EQ(inner->canvas(), root);
    EXPECT_FALSE(part->component<plat::Canvas>()->isRoot());
    expectNear(inner->canvasRect().min, {50, 60}, "placed inside the part, not at the screen");
    // The nested canvas gets no entry of its own in the draw order.
    EXPECT_EQ(ui.ui().canvasesInDrawOrder().size(), 1u);
}

}  // namespace
