// The renderer's debug pass: lines over the scene where the camera sees them, the map in its
// corner, and nothing at all once the lines are taken away.
#include "platform/render/DebugLines.h"
#include "platform/render/RenderFixture.h"

namespace {

class DebugLinesRender : public test::RenderTest {
protected:
    void TearDown() override {
        if (renderer_) renderer_->setDebugLines(nullptr);
    }
};

TEST_F(DebugLinesRender, LinesShowOverTheSceneAndTheMapInItsCorner) {
    camera();
    shape(plat::MeshType::Box, {0, 0, 0}, {0, 1, 0, 1}, glm::vec3(3));  // a green box in front of the lines
    plat::DebugLines lines;
    for (float y = -0.3f; y <= 0.3f; y += 0.05f) lines.line({-20, y, -2}, {20, y, -2}, {1, 0, 0, 1});
    lines.mapLine({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1});
    lines.setMapView({0, 0, 0}, 10);
    renderer_->setDebugLines(&lines);
    render();
    int red = 0;
    for (int dy = -6; dy <= 6; ++dy) red += test::isRed(pixel(W / 4, H / 2 + dy));
    EXPECT_GE(red, 6) << "the lines cross the screen";
    const int side = std::min(W, H) / 3;
    const test::Rgb map = pixel(W - 8 - side + 2, 8 + 2);
    EXPECT_LT(map.r + map.g + map.b, 60) << map << ": the map's dark ground in the lower right";

    renderer_->setDebugLines(nullptr);
    render();
    red = 0;
    for (int dy = -6; dy <= 6; ++dy) red += test::isRed(pixel(W / 4, H / 2 + dy));
    EXPECT_EQ(red, 0) << "no lines once taken away";
    EXPECT_TRUE(test::isGreen(pixel(W / 2, H / 2))) << pixel(W / 2, H / 2);
}

TEST_F(DebugLinesRender, FillsStayBehindWhatStandsInFrontOfThem) {
    camera();
    shape(plat::MeshType::Box, {0, 0, 0}, {0, 1, 0, 1}, glm::vec3(2));  // green, nearer than the fill
    plat::DebugLines lines;
    lines.triangle({-30, -30, 5}, {30, -30, 5}, {0, 30, 5}, {1, 0, 0, 1});  // far behind the box
    renderer_->setDebugLines(&lines);
    render();
    EXPECT_TRUE(test::isGreen(pixel(W / 2, H / 2))) << pixel(W / 2, H / 2);
    EXPECT_TRUE(test::isRed(pixel(W / 2, H / 4 - 20))) << pixel(W / 2, H / 4 - 20) << ": the fill around the box";
}

}  // namespace
