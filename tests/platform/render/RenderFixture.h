#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/GlWindow.h"
#include "platform/world/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"

namespace test {

struct Rgb {
    int r, g, b;
};

// One hidden GL window and renderer for the whole suite (the offscreen driver where there is
// no display); a fresh world per test with a camera at (0, 0, -10) looking along +z.
// Tests skip with a message when no GL context can be made at all.
class RenderTest : public testing::Test {
public:
    static constexpr int W = 120, H = 200;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    // Drops the test's world and starts an empty one (one World exists at a time).
    void freshWorld();
    plat::Camera* camera(glm::vec3 position = {0, 0, -10}, glm::vec3 euler = {0, 0, 0});
    plat::Light* light(glm::vec3 euler = {50, 30, 0}, bool shadows = true);
    plat::Shape* shape(plat::MeshType mesh, glm::vec3 position, glm::vec4 colour, glm::vec3 scale = glm::vec3(1));
    // Renders the world and reads the frame back.
    void render();
    Rgb pixel(int x, int y) const;  // screen pixels, origin bottom left
    Rgb pixelAt(const glm::vec3& world) const;
    // Pixels of the box [x0, x1) × [y0, y1) that are brighter than `level` in any channel.
    int brightPixels(int x0, int y0, int x1, int y1, int level = 128) const;

    static inline std::unique_ptr<plat::GlWindow> window_;
    static inline std::unique_ptr<plat::Renderer> renderer_;
    static inline std::string skipReason_;
    std::unique_ptr<plat::World> world_;
    plat::Camera* camera_ = nullptr;
    std::vector<uint8_t> frame_;
};

// Colour tests: red, green, blue dominance with a margin for lighting.
inline bool isRed(Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; }
inline bool isGreen(Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; }
inline bool same(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace test
