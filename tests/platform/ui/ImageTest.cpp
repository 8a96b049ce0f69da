/*
 * Checks how an image limits its fill when drawn, which sprite names are accepted, and how image
 * fields are set from data. Fill cases run as a table against an image built in code. The
 * reflection tests go through the type registry by field name, then through a scene file read by
 * the loader, where one field has a different name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/scene/SceneLoading.h"
#include "support/TempAssets.h"
#include "platform/ui/UiFixture.h"

namespace {

struct FillCase {
    plat::ImageType type;
    // The value written to fillAmount, and what drawnFill() must then return.
    float set, drawn;
};

class FillAmount : public testing::TestWithParam<FillCase> {};

TEST_P(FillAmount, IsDrawnClampedAndKeptAsSet) {
    const FillCase c = GetParam();
    test::UiWorld ui;
    auto* img = ui.image(*ui.canvas(), "Bar", {0, 0}, {100, 10});
    img->type = c.type;
    img->fillAmount = c.set;
    EXPECT_FLOAT_EQ(img->drawnFill(), c.drawn);
    // NaN never compares equal to itself, so this check would fail for that row even with the
    // field untouched.
    if (!std::isnan(c.set)) EXPECT_FLOAT_EQ(img->fillAmount, c.set) << "the field keeps what was set";
}

// NaN has a row of its own because comparisons with it are false, so a plain min/max clamp may let
// it through; it must draw as empty. The last row sets 0.1 and still expects 1, since only the
// filled type uses the amount.
INSTANTIATE_TEST_SUITE_P(Cases, FillAmount, testing::Values(
    FillCase{plat::ImageType::Filled, 0.25f, 0.25f},
    FillCase{plat::ImageType::Filled, -1, 0},      // health below zero: an empty bar
    FillCase{plat::ImageType::Filled, 1.3f, 1},    // experience past the top: a full bar
    FillCase{plat::ImageType::Filled, std::numeric_limits<float>::quiet_NaN(), 0},  // 0 / 0
    FillCase{plat::ImageType::Filled, std::numeric_limits<float>::infinity(), 1},
    FillCase{plat::ImageType::Simple, 0.1f, 1}));  // a simple image ignores the fill

TEST(Sprite, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const char* name : {"solid", "rounded", "circle", "ring", "sprites/icons/music.png"}) {
        plat::Sprite s;
        ASSERT_TRUE(plat::Sprite::fromName(name, s)) << name;
        EXPECT_EQ(s.name(), name);
    }
    // One sprite is shared by all the refused names and starts as a ring, so a write by any of
    // them would show in the final comparison.
    plat::Sprite s = plat::Sprite::ring();
    // The path with ".." has the right folder and ending and must still be refused; "music.png"
    // lacks the folder and "sprites/a.jpg" has the wrong ending.
    for (const char* bad : {"", "square", "music.png", "sprites/../../etc/x.png", "sprites/a.jpg"}) {
        EXPECT_FALSE(plat::Sprite::fromName(bad, s)) << bad;
    }
    EXPECT_EQ(s, plat::Sprite::ring()) << "a refused name leaves the sprite as it was";
}

TEST(ImageReflection, FieldsAreSetByNameAsDataWritesThem) {
    test::UiWorld ui;
    auto* img = ui.image(*ui.canvas(), "Bar", {0, 0}, {100, 10});
    const plat::TypeInfo* type = plat::TypeRegistry::find("Image");
    ASSERT_NE(type, nullptr);
    // Returns false both for a missing field and for a refused value; the EXPECT_NE tells the two
    // apart. It can't be an ASSERT, which returns void from a lambda that must return bool, so the
    // null check is repeated before the call.
    auto set = [&](const char* field, plat::Value v) {
        const plat::FieldInfo* f = type->field(field);
        EXPECT_NE(f, nullptr) << field;
        return f && f->set(static_cast<plat::Object*>(img), v);
    };
    EXPECT_TRUE(set("type", std::string("filled")));
    EXPECT_TRUE(set("fillMethod", std::string("radial")));
    EXPECT_TRUE(set("sprite", std::string("circle")));
    EXPECT_TRUE(set("color", glm::vec4(1, 0, 0, 1)));  // a field of Graphic, found through the base
    // These come after the accepted values on purpose: the checks below find Radial360 and the
    // circle still there, so a refused value changes nothing.
    EXPECT_FALSE(set("fillMethod", std::string("diagonal")));
    EXPECT_FALSE(set("sprite", std::string("nope")));
    EXPECT_EQ(img->type, plat::ImageType::Filled);
    EXPECT_EQ(img->fillMethod, plat::FillMethod::Radial360);
    EXPECT_EQ(img->sprite, plat::Sprite::circle());
    EXPECT_EQ(img->color, glm::vec4(1, 0, 0, 1));
}

// A scene file cannot use "type" for the image type (it names the component), so it writes
// "imageType"; the loader must take it.
TEST(ImageReflection, SceneFilesSetTheImageTypeAsImageType) {
    test::TempAssets assets;
    assets.write("scenes/Bars.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Bar", "components": [{"type": "UiRect"},
                      {"type": "Image", "imageType": "filled", "fillAmount": 0.25}]}]}]})");
    plat::World world;
    std::string error;
    // The scene is asked for by its file name, without the folder or the ending.
    ASSERT_TRUE(world.scenes().loadNow("Bars", &error)) << error;
    auto* img = world.findByName("Canvas/Bar")->component<plat::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->type, plat::ImageType::Filled);
}

}  // namespace
