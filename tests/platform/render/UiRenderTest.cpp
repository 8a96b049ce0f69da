#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <limits>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/render/RenderFixture.h"
#include "support/TempAssets.h"

#include <stb/stb_image_write.h>

#include <filesystem>

#include "platform/services/Log.h"

namespace {

using plat::FillMethod;
using plat::ImageType;
using test::Rgb;

const glm::vec4 kGreen{0, 1, 0, 1};

// Overlay UI on a black screen (no camera), one canvas unit per pixel unless a test adds a
// scaler. The screen is 120 × 200; images sit at the centre (60, 100).
class UiRender : public test::RenderTest {
protected:
    plat::Canvas* overlay(int sortOrder = 0) {
        plat::SceneObject* o = world_->createObject("Canvas");
        auto* c = o->addComponent<plat::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    plat::UiRect* rect(plat::Component& parent, glm::vec2 pos, glm::vec2 size) {
        plat::SceneObject* o = world_->createObject("Rect", &parent.transform());
        auto* r = o->addComponent<plat::UiRect>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }
    plat::Image* image(plat::Component& parent, glm::vec4 colour, glm::vec2 pos = {0, 0}, glm::vec2 size = {80, 80}) {
        auto* i = rect(parent, pos, size)->sceneObject().addComponent<plat::Image>();
        i->color = colour;
        return i;
    }
    bool coloured(int x, int y) const { return std::max({pixel(x, y).r, pixel(x, y).g, pixel(x, y).b}) > 100; }
};

// Points of the 80 × 80 image spanning x 20…100, y 60…140, off its centre lines: the four
// quadrants, one just clockwise of straight up (8°) and one just past the right (98°).
enum Spot { TopRight, TopLeft, BottomLeft, BottomRight, NearTop, PastRight, kSpots };
constexpr int kSpotXY[kSpots][2] = {{85, 125}, {35, 125}, {35, 75}, {85, 75}, {65, 135}, {95, 95}};

struct FillCase {
    const char* why;
    ImageType type;
    FillMethod method;
    int origin;
    bool clockwise;
    float fill;
    const char* expect;  // per Spot: '#' drawn, '.' not
};

class ImageFill : public UiRender, public testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, DrawsTheClampedFractionFromItsOrigin) {
    const FillCase c = GetParam();
    plat::Image* img = image(*overlay(), kGreen);
    img->type = c.type;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.fill;
    render();
    for (int s = 0; s < kSpots; ++s) {
        EXPECT_EQ(coloured(kSpotXY[s][0], kSpotXY[s][1]), c.expect[s] == '#')
            << c.why << ", spot " << s << ": " << pixel(kSpotXY[s][0], kSpotXY[s][1]);
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(Cases, ImageFill, testing::Values(
    // spots: TR TL BL BR NearTop PastRight
    FillCase{"simple ignores the fill", ImageType::Simple, FillMethod::Horizontal, 0, true, 0.2f, "######"},
    FillCase{"left half", ImageType::Filled, FillMethod::Horizontal, 0, true, 0.5f, ".##..."},
    FillCase{"right half", ImageType::Filled, FillMethod::Horizontal, 1, true, 0.5f, "#..###"},
    FillCase{"bottom half", ImageType::Filled, FillMethod::Vertical, 0, true, 0.5f, "..##.#"},
    FillCase{"top half", ImageType::Filled, FillMethod::Vertical, 1, true, 0.5f, "##..#."},
    FillCase{"radial quarter clockwise", ImageType::Filled, FillMethod::Radial360, 0, true, 0.25f, "#...#."},
    FillCase{"radial quarter anticlockwise", ImageType::Filled, FillMethod::Radial360, 0, false, 0.25f, ".#...."},
    FillCase{"radial three quarters", ImageType::Filled, FillMethod::Radial360, 0, true, 0.75f, "#.####"},
    FillCase{"over the top draws full", ImageType::Filled, FillMethod::Radial360, 0, true, 1.7f, "######"},
    FillCase{"below zero draws nothing", ImageType::Filled, FillMethod::Radial360, 0, true, -1, "......"},
    FillCase{"NaN draws nothing", ImageType::Filled, FillMethod::Horizontal, 0, true, kNaN, "......"}));

TEST_F(UiRender, LaterCanvasesAndSiblingsCoverEarlierOnes) {
    plat::Canvas* high = overlay(5);
    plat::Canvas* low = overlay(0);
    image(*high, {1, 0, 0, 1}, {0, 0}, {40, 40});
    image(*low, kGreen, {0, 0}, {80, 80});
    plat::Image* later = image(*low, {0, 0, 1, 1}, {30, 0}, {20, 80});
    render();
    EXPECT_TRUE(test::isRed(pixel(60, 100))) << "higher sort order on top: " << pixel(60, 100);
    EXPECT_TRUE(test::isGreen(pixel(30, 100))) << pixel(30, 100);
    EXPECT_GT(pixel(90, 100).b, 200) << "the later sibling covers the earlier: " << pixel(90, 100);
    (void)later;
}

TEST_F(UiRender, GroupAlphaButtonTintAndScalerShapeWhatIsDrawn) {
    plat::Canvas* c = overlay();
    plat::Image* faded = image(*c, kGreen, {-30, 60}, {40, 40});
    auto* group = faded->sceneObject().addComponent<plat::CanvasGroup>();
    group->alpha = 0.5f;
    plat::Image* hidden = image(*c, kGreen, {30, 60}, {40, 40});
    hidden->sceneObject().addComponent<plat::CanvasGroup>()->alpha = 0;
    plat::Image* locked = image(*c, {1, 1, 1, 1}, {0, -60}, {40, 40});
    auto* button = locked->sceneObject().addComponent<plat::Button>();
    button->interactable = false;
    button->disabledColor = {0, 1, 0, 1};
    render();
    EXPECT_NEAR(pixel(30, 160).g, 128, 6) << "half alpha over black: " << pixel(30, 160);
    EXPECT_TRUE(test::same(pixel(90, 160), {0, 0, 0})) << "alpha 0 draws nothing: " << pixel(90, 160);
    EXPECT_TRUE(test::isGreen(pixel(60, 40))) << "white tinted by the disabled colour: " << pixel(60, 40);

    // A scaler from the 750 × 1334 reference, matching the width: 0.16 pixels per unit on a
    // 120-pixel screen, which is 1250 units high, so 375 × 625 units are its lower-left quarter.
    test::RenderTest::freshWorld();
    plat::Canvas* scaled = overlay();
    scaled->sceneObject().addComponent<plat::CanvasScaler>();
    plat::UiRect* r = image(*scaled, kGreen, {0, 0}, {375, 625})->sceneObject().component<plat::UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    render();
    EXPECT_TRUE(coloured(W / 4, H / 4));
    EXPECT_TRUE(coloured(W / 2 - 2, H / 2 - 2));
    EXPECT_FALSE(coloured(W / 2 + 2, H / 4)) << pixel(W / 2 + 2, H / 4);
    EXPECT_FALSE(coloured(W / 4, H / 2 + 2)) << pixel(W / 4, H / 2 + 2);
}

TEST_F(UiRender, BuiltInSpritesCutTheirShape) {
    plat::Canvas* c = overlay();
    plat::Image* circle = image(*c, kGreen, {-30, 50}, {50, 50});
    circle->sprite = plat::Sprite::circle();
    plat::Image* ring = image(*c, kGreen, {30, 50}, {50, 50});
    ring->sprite = plat::Sprite::ring();
    plat::Image* rounded = image(*c, kGreen, {0, -50}, {50, 50});
    rounded->sprite = plat::Sprite::rounded();
    render();
    // Circle at (30, 150): centre drawn, corners empty.
    EXPECT_TRUE(coloured(30, 150));
    EXPECT_FALSE(coloured(7, 127));
    // Ring at (90, 150): hollow centre, drawn near the rim.
    EXPECT_FALSE(coloured(90, 150));
    EXPECT_TRUE(coloured(90 + 22, 150));
    // Rounded at (60, 50): edges drawn, the very corner empty.
    EXPECT_TRUE(coloured(60, 27));
    EXPECT_FALSE(coloured(36, 26));
}

// A long rounded bar keeps small round corners instead of stretching them into points, and
// a filled one is cut at its fill like any other.
TEST_F(UiRender, RoundedBarsKeepTheirCornersAtAnySize) {
    plat::Canvas* c = overlay();
    plat::Image* bar = image(*c, kGreen, {0, 0}, {100, 20});  // x 10…110, y 90…110
    bar->sprite = plat::Sprite::rounded();
    render();
    EXPECT_FALSE(coloured(109, 109)) << "the corner is round";
    EXPECT_TRUE(coloured(104, 109)) << "a corner 5 units wide, not a quarter of the length: " << pixel(104, 109);
    EXPECT_TRUE(coloured(60, 109));

    bar->type = ImageType::Filled;
    bar->fillAmount = 0.5f;
    render();
    EXPECT_TRUE(coloured(55, 100));
    EXPECT_FALSE(coloured(65, 100));
    EXPECT_FALSE(coloured(10, 90)) << "the left corners are still round";
}

// A PNG under assets/sprites/ is drawn the right way up, tinted by the image colour; a file
// that cannot be read is said once in the log and drawn as a plain rectangle.
TEST_F(UiRender, FileSpritesDrawTheirPixelsAndMissingOnesDrawSolid) {
    test::TempAssets assets;
    std::filesystem::create_directories(assets.dir() / "sprites");
    // 2 × 2: the top row red, the bottom row blue (PNG rows run top to bottom).
    const unsigned char px[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png((assets.dir() / "sprites/split.png").c_str(), 2, 2, 4, px, 8));

    plat::Canvas* c = overlay();
    plat::Image* split = image(*c, {1, 1, 1, 1}, {-30, 0}, {40, 80});  // x 10…50, y 60…140
    ASSERT_TRUE(plat::Sprite::fromName("sprites/split.png", split->sprite));
    plat::Image* missing = image(*c, kGreen, {30, 0}, {40, 80});    // x 70…110
    ASSERT_TRUE(plat::Sprite::fromName("sprites/none.png", missing->sprite));
    plat::Log::clearRecent();
    render();
    render();
    EXPECT_TRUE(test::isRed(pixel(30, 130))) << "the PNG's top row at the top: " << pixel(30, 130);
    EXPECT_GT(pixel(30, 70).b, 200) << pixel(30, 70);
    EXPECT_TRUE(test::isGreen(pixel(90, 100))) << "a missing file draws solid: " << pixel(90, 100);
    int said = 0;
    for (const auto& line : plat::Log::recent()) said += line.find("sprites/none.png") != std::string::npos;
    EXPECT_EQ(said, 1) << "said once, not every frame";
}

TEST_F(UiRender, TextDrawsInItsColourWhereItsAlignmentPutsIt) {
    plat::Canvas* c = overlay();
    plat::UiRect* r = rect(*c, {0, 0}, {110, 40});
    auto* t = r->sceneObject().addComponent<plat::Text>();
    t->text = "Bla";
    t->fontSize = 30;
    t->color = {1, 0, 0, 1};
    t->alignment = plat::TextAlignment::MiddleLeft;
    render();
    // The rectangle spans x 5…115, y 80…120.
    const int left = brightPixels(5, 80, 60, 120), right = brightPixels(60, 80, 115, 120);
    EXPECT_GT(left, 40) << "glyphs on the left";
    EXPECT_EQ(right, 0) << "nothing on the right";
    EXPECT_EQ(brightPixels(0, 0, W, 75) + brightPixels(0, 125, W, H), 0) << "nothing above or below the line";
    int reddish = 0;
    for (int x = 5; x < 60; ++x) reddish += test::isRed(pixel(x, 100)) ? 1 : 0;
    EXPECT_GT(reddish, 0) << "in the text colour";

    t->alignment = plat::TextAlignment::MiddleRight;
    render();
    EXPECT_EQ(brightPixels(5, 80, 60, 120), 0);
    EXPECT_GT(brightPixels(60, 80, 115, 120), 40);

    t->text = "";
    render();
    EXPECT_EQ(brightPixels(0, 0, W, H), 0);
}

// A world-space canvas (a health bar) is drawn in the scene at its world place, depth-tested
// against the shapes, and the overlay covers the scene.
TEST_F(UiRender, WorldCanvasSitsInTheSceneAndTheOverlayCoversIt) {
    camera();
    light();
    plat::SceneObject* bar = world_->createObject("HealthBar");
    bar->transform().setPosition({1.5f, 2, 0});
    auto* wc = bar->addComponent<plat::Canvas>();
    wc->renderMode = plat::RenderMode::WorldSpace;
    wc->rectTransform()->sizeDelta = {1, 1};
    image(*wc, kGreen, {0, 0}, {1, 0.3f});
    render();
    EXPECT_TRUE(test::isGreen(pixelAt({1.5f, 2, 0}))) << pixelAt({1.5f, 2, 0});
    EXPECT_FALSE(test::isGreen(pixelAt({-1.5f, 2, 0})));

    shape(plat::MeshType::Box, {1.5f, 2, -2}, {1, 0, 0, 1}, {1, 2, 1});
    render();
    EXPECT_TRUE(test::isRed(pixelAt({1.5f, 2, 0}))) << "a box in front hides the bar: " << pixelAt({1.5f, 2, 0});

    const glm::vec3 s = camera_->worldToScreenPoint({1.5f, 2, -2});
    image(*overlay(), {0, 0, 1, 1}, glm::vec2(s.x, s.y) - glm::vec2(W, H) * 0.5f, {10, 10});
    render();
    EXPECT_GT(pixel(int(s.x), int(s.y)).b, 200) << "the overlay is drawn last";
}

}  // namespace

namespace {

// Thin glyphs drawn small: every glyph leaves about the ink it has in the atlas, whatever
// the size and wherever it falls between two pixels. A glyph whose quad is narrower than a
// pixel can miss every pixel centre and vanish ("ball" drawn "ba").
TEST_F(UiRender, ThinGlyphsKeepTheirInkAtSmallSizesAndEveryPixelOffset) {
    plat::FontAtlas atlas;
    ASSERT_TRUE(atlas.load());
    const float sizes[] = {5, 6, 7, 8, 9, 10, 12, 14};
    constexpr int kCells = 8, kCellW = W / kCells, kCellH = H / kCells;
    std::vector<std::string> faint;
    for (const char* glyph : {"l", "i", "!", ".", "I", "t"}) {
        freshWorld();
        plat::Canvas* c = overlay();
        std::vector<float> expected;
        for (int row = 0; row < kCells; ++row) {
            for (int col = 0; col < kCells; ++col) {
                const glm::vec2 centre(col * kCellW + kCellW / 2.f + col / float(kCells), row * kCellH + kCellH / 2.f);
                auto* t = rect(*c, centre - glm::vec2(W, H) / 2.f, {kCellW, kCellH})->sceneObject().addComponent<plat::Text>();
                t->text = glyph;
                t->fontSize = sizes[row];
                t->color = {1, 1, 1, 1};
            }
        }
        // The ink of the glyph in the atlas, in screen pixels at each size.
        std::vector<plat::FontAtlas::GlyphQuad> q;
        atlas.layout(glyph, plat::FontAtlas::kBakePixels, plat::TextAlignment::MiddleCenter, {{0, 0}, {100, 100}}, q);
        ASSERT_EQ(q.size(), 1u);
        double atlasInk = 0;
        const int x0 = int(std::lround(q[0].uvAtMin.x * plat::FontAtlas::kWidth)),
                  x1 = int(std::lround(q[0].uvAtMax.x * plat::FontAtlas::kWidth)),
                  y0 = int(std::lround(q[0].uvAtMax.y * plat::FontAtlas::kHeight)),
                  y1 = int(std::lround(q[0].uvAtMin.y * plat::FontAtlas::kHeight));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) atlasInk += atlas.bitmap()[size_t(y) * plat::FontAtlas::kWidth + x] / 255.0;
        }
        render();
        for (int row = 0; row < kCells; ++row) {
            const double k = sizes[row] / plat::FontAtlas::kBakePixels, want = atlasInk * k * k;
            for (int col = 0; col < kCells; ++col) {
                double ink = 0;
                for (int y = row * kCellH; y < (row + 1) * kCellH; ++y) {
                    for (int x = col * kCellW; x < (col + 1) * kCellW; ++x) ink += pixel(x, y).r / 255.0;
                }
                if (ink < 0.6 * want || ink > 1.6 * want) {
                    char s[128];
                    std::snprintf(s, sizeof s, "'%s' at %.0f px, +%.3f px: ink %.2f of %.2f", glyph, sizes[row],
                                  col / float(kCells), ink, want);
                    faint.push_back(s);
                }
            }
        }
    }
    std::string all;
    for (const std::string& f : faint) all += "  " + f + "\n";
    EXPECT_TRUE(faint.empty()) << faint.size() << " glyphs drawn without their ink:\n" << all;
}

}  // namespace
