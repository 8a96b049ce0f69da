/*
 * Checks how text is laid out as glyph quads inside a rectangle whose y axis points up, and what
 * happens when the font cannot be loaded. The fixture loads one shared atlas per test suite and
 * skips its tests if that fails. Tests pass a string, size, alignment and box to layout(), then
 * compare the ink boxes it puts in the quad vector with positions worked out from the box. The
 * test that releases the bitmap and the one that loads a missing file use atlases of their own, so
 * the shared one stays intact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/services/Log.h"

namespace {

using plat::FontAtlas;
using plat::TextAlignment;

struct Bounds {
    // Starts inside out so that the first quad replaces both corners; with no quads it stays that
    // way, so callers check the count first.
    glm::vec2 min{1e9f}, max{-1e9f};
};

Bounds boundsOf(const std::vector<FontAtlas::GlyphQuad>& quads) {
    Bounds b;
    for (const auto& q : quads) {
        b.min = glm::min(b.min, q.inkMin);
        b.max = glm::max(b.max, q.inkMax);
    }
    return b;
}

class Font : public testing::Test {
protected:
    // GoogleTest runs this once for each suite, and FontAlignment is a suite of its own that
    // inherits it, so load() can be called a second time on the same atlas.
    static void SetUpTestSuite() { loaded_ = atlas_.load(); }
    void SetUp() override {
        if (!loaded_) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    static inline FontAtlas atlas_;
    static inline bool loaded_ = false;
    std::vector<FontAtlas::GlyphQuad> quads_;
    const plat::UiBox box_{{0, 0}, {400, 200}};
};

struct AlignCase {
    TextAlignment alignment;
    int column, row;  // 0 left / upper, 1 centre, 2 right / lower
};

// Font already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FontAlignment : public Font, public testing::WithParamInterface<AlignCase> {};

// The block of text hugs the side the alignment names and is centred on the others.
TEST_P(FontAlignment, PlacesTheBlockInTheRectangle) {
    const AlignCase c = GetParam();
    atlas_.layout("Hello", 40, c.alignment, box_, quads_);
    ASSERT_EQ(quads_.size(), 5u);
    const Bounds b = boundsOf(quads_);
    const float width = b.max.x - b.min.x;
    EXPECT_GT(width, 60);
    EXPECT_LT(width, 160);
    // For ink 100 wide in the 400 wide box the left edges are 0, 150 and 300; the tolerance allows
    // for ink that does not start exactly at the pen position.
    const float expectedLeft[3] = {0, 200 - width / 2, 400 - width};
    EXPECT_NEAR(b.min.x, expectedLeft[c.column], 6);
    const float middle = (b.min.y + b.max.y) / 2;
    if (c.row == 0) {
        EXPECT_LE(b.max.y, 200);
        EXPECT_GT(b.max.y, 200 - 16);
    }
    if (c.row == 1) EXPECT_NEAR(middle, 100, 8);
    if (c.row == 2) {
        EXPECT_GE(b.min.y, -12) << "descenders may dip below the line, not far";
        EXPECT_LT(b.min.y, 16);
    }
    for (const auto& q : quads_) {
        EXPECT_LT(q.inkMin.x, q.inkMax.x);
        EXPECT_LT(q.inkMin.y, q.inkMax.y) << "y grows upwards";
        EXPECT_TRUE(q.min.x < q.inkMin.x && q.min.y < q.inkMin.y && q.max.x > q.inkMax.x && q.max.y > q.inkMax.y)
            << "the drawn quad reaches past the ink";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontAlignment, testing::Values(
    AlignCase{TextAlignment::UpperLeft, 0, 0}, AlignCase{TextAlignment::MiddleCenter, 1, 1},
    AlignCase{TextAlignment::LowerRight, 2, 2}, AlignCase{TextAlignment::MiddleLeft, 0, 1},
    AlignCase{TextAlignment::UpperRight, 2, 0}));

TEST_F(Font, LinesStackDownwardsAndSizesScale) {
    atlas_.layout("A\nA", 40, TextAlignment::UpperLeft, box_, quads_);
    ASSERT_EQ(quads_.size(), 2u);
    // Both lines hold the same glyph, so its own offset cancels out and only the line step
    // remains.
    EXPECT_NEAR(quads_[0].inkMin.y - quads_[1].inkMin.y, atlas_.lineHeight(40), 0.01f) << "one line height apart";
    EXPECT_NEAR(quads_[0].inkMin.x, quads_[1].inkMin.x, 0.01f);
    EXPECT_NEAR(atlas_.lineWidth("WWW", 60), atlas_.lineWidth("WWW", 30) * 2, 0.01f);
    // Holds only if no kerning is applied between the two letters.
    EXPECT_NEAR(atlas_.lineWidth("ab", 32), atlas_.lineWidth("a", 32) + atlas_.lineWidth("b", 32), 0.01f);
}

TEST_F(Font, UnknownCharactersDrawOneQuestionMarkEachAndSpacesNothing) {
    atlas_.layout("\xe7\xad\x89 x", 32, TextAlignment::UpperLeft, box_, quads_);  // a CJK character
    EXPECT_EQ(quads_.size(), 2u) << "'?' and 'x'; the space has no quad";
    EXPECT_NEAR(atlas_.lineWidth("\xe7\xad\x89", 32), atlas_.lineWidth("?", 32), 0.01f);
    // The vector still holds two quads here, so this also shows that layout() empties it first.
    atlas_.layout("", 32, TextAlignment::UpperLeft, box_, quads_);
    EXPECT_TRUE(quads_.empty());
    atlas_.layout("x", 0, TextAlignment::UpperLeft, box_, quads_);
    EXPECT_TRUE(quads_.empty()) << "size 0 draws nothing";
}

// The renderer lets the coverage go once it is a texture: text is laid out as before.
TEST_F(Font, ReleasingTheBitmapKeepsTheLayout) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.load());
    ASSERT_EQ(atlas.bitmap().size(), size_t(FontAtlas::kWidth) * FontAtlas::kHeight);
    std::vector<FontAtlas::GlyphQuad> before, after;
    atlas.layout("Stage 1\nTap to start", 36, TextAlignment::MiddleCenter, box_, before);
    const float width = atlas.lineWidth("Tap to start", 36);
    atlas.releaseBitmap();
    EXPECT_TRUE(atlas.bitmap().empty());
    EXPECT_TRUE(atlas.loaded());
    atlas.layout("Stage 1\nTap to start", 36, TextAlignment::MiddleCenter, box_, after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // Exact equality is intended: the same inputs must give identical results, not merely
        // close ones.
        EXPECT_EQ(after[i].min, before[i].min);
        EXPECT_EQ(after[i].uvAtMin, before[i].uvAtMin);
        EXPECT_EQ(after[i].uvAtMax, before[i].uvAtMax);
    }
    EXPECT_EQ(atlas.lineWidth("Tap to start", 36), width);
}

TEST(FontFile, MissingFontIsReportedWithThePackageAndLaysOutNothing) {
    // Drops earlier messages so that only this load can supply the line searched for; path and
    // package must appear in the same line.
    plat::Log::clearRecent();
    FontAtlas atlas;
    EXPECT_FALSE(atlas.load("/nonexistent/NoSuch.ttf"));
    EXPECT_FALSE(atlas.loaded());
    bool named = false;
    for (const auto& line : plat::Log::recent()) {
        named |= line.find("/nonexistent/NoSuch.ttf") != std::string::npos && line.find("fonts-dejavu-core") != std::string::npos;
    }
    EXPECT_TRUE(named);
    std::vector<FontAtlas::GlyphQuad> quads;
    atlas.layout("Hello", 32, TextAlignment::UpperLeft, {{0, 0}, {100, 100}}, quads);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
