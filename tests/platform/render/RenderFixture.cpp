/*
 * Runs the shared GL window and renderer for a test suite and gives each test a new world to fill,
 * draw and sample. A test adds objects through the helpers, calls render() to copy the frame into
 * memory, then reads colours from that copy. Pixel reads therefore show the last render(), not
 * later changes to the world.
 */
#include "platform/render/RenderFixture.h"

#include <algorithm>

namespace test {

void RenderTest::SetUpTestSuite() {
    if (window_) return;
    plat::GlWindow::Config c;
    c.width = W;
    c.height = H;
    c.visible = false;
    c.resizable = false;
    c.vsync = false;
    std::string error;
    window_ = plat::GlWindow::create(c, &error);
    if (!window_) {
        skipReason_ = "no GL 3.3 context can be created here (" + error + ")";
        return;
    }
    renderer_ = std::make_unique<plat::Renderer>();
    if (!renderer_->init()) skipReason_ = "the renderer does not start on this GL";
}

void RenderTest::TearDownTestSuite() {
    // The renderer goes first, while the window and its GL context still exist.
    renderer_.reset();
    window_.reset();
}

void RenderTest::SetUp() {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    // The drawable can differ from the requested window size on scaled displays, and the pixel
    // indexing relies on exactly W × H.
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    freshWorld();
}

void RenderTest::freshWorld() {
    // Emptied before the new world is built, because plain assignment would construct the second
    // one while the first is still alive. Pointers to the old world's objects end here.
    world_.reset();
    camera_ = nullptr;
    world_ = std::make_unique<plat::World>();
    world_->input().setScreenSize(W, H);
}

plat::Camera* RenderTest::camera(glm::vec3 position, glm::vec3 euler) {
    plat::SceneObject* o = world_->createObject("Camera");
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    camera_ = o->addComponent<plat::Camera>();
    camera_->clearColor = {0.1f, 0.2f, 0.3f, 1};
    return camera_;
}

plat::Light* RenderTest::light(glm::vec3 euler, bool shadows) {
    plat::SceneObject* o = world_->createObject("Light");
    o->transform().setEulerAngles(euler);
    auto* l = o->addComponent<plat::Light>();
    l->shadows = shadows;
    return l;
}

plat::Shape* RenderTest::shape(plat::MeshType mesh, glm::vec3 position, glm::vec4 colour, glm::vec3 scale) {
    plat::SceneObject* o = world_->createObject("Shape");
    o->transform().setPosition(position);
    o->transform().setLocalScale(scale);
    auto* s = o->addComponent<plat::Shape>();
    s->mesh = mesh;
    s->color = colour;
    return s;
}

void RenderTest::render() {
    renderer_->draw(*world_, W, H);
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(plat::FrameCapture::readPixels(W, H, frame_));
}

Rgb RenderTest::pixel(int x, int y) const {
    x = std::clamp(x, 0, W - 1);
    y = std::clamp(y, 0, H - 1);
    // Rows are W pixels of three bytes, so (60, 100) starts at (100 * 120 + 60) * 3 = 36180.
    const uint8_t* p = &frame_[(size_t(y) * W + x) * 3];
    return {p[0], p[1], p[2]};
}

Rgb RenderTest::pixelAt(const glm::vec3& world) const {
    // Needs an earlier camera() call in this world, and uses the camera's present pose.
    const glm::vec3 s = camera_->worldToScreenPoint(world);
    return pixel(int(s.x), int(s.y));
}

int RenderTest::brightPixels(int x0, int y0, int x1, int y1, int level) const {
    int n = 0;
    // Clipped here because pixel() clamps, which would count edge pixels again for positions off
    // the screen.
    for (int y = std::max(y0, 0); y < std::min(y1, H); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, W); ++x) {
            const Rgb c = pixel(x, y);
            n += std::max({c.r, c.g, c.b}) > level;
        }
    }
    return n;
}

}  // namespace test
