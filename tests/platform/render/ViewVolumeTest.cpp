#include "platform/render/ViewVolume.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using plat::ViewVolume;
using plat::WorldBox;

// A camera at the origin looking along +z (left-handed, as the game's), 90° vertical field,
// square, near 1, far 100: at depth d it sees x and y in [-d, d].
glm::mat4 cameraMatrix() {
    return glm::perspectiveLH_NO(glm::radians(90.f), 1.f, 1.f, 100.f) *
           glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
}

// A light's box: straight down from y = 50 over x, z in [-10, 10], 100 deep.
glm::mat4 lightMatrix() {
    return glm::orthoLH_NO(-10.f, 10.f, -10.f, 10.f, 0.f, 100.f) *
           glm::lookAtLH(glm::vec3(0, 50, 0), glm::vec3(0), glm::vec3(0, 0, 1));
}

struct VolumeCase {
    const char* why;
    bool light;  // the light's box, else the camera's frustum
    WorldBox box;
    bool overlaps;
};

class Volume : public testing::TestWithParam<VolumeCase> {};

TEST_P(Volume, RejectsOnlyBoxesWhollyOutside) {
    const VolumeCase c = GetParam();
    const ViewVolume v(c.light ? lightMatrix() : cameraMatrix());
    EXPECT_EQ(v.overlaps(c.box), c.overlaps) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, Volume, testing::Values(
    VolumeCase{"ahead", false, {{0, 0, 10}, {1, 1, 1}}, true},
    VolumeCase{"behind the eye", false, {{0, 0, -10}, {1, 1, 1}}, false},
    VolumeCase{"between the eye and the near plane", false, {{0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}}, false},
    VolumeCase{"beyond the far plane", false, {{0, 0, 120}, {5, 5, 5}}, false},
    VolumeCase{"left of the left plane", false, {{-16, 0, 10}, {2, 2, 2}}, false},
    VolumeCase{"right, one corner across the plane", false, {{11.5f, 0, 10}, {2, 2, 2}}, true},
    VolumeCase{"above the top plane", false, {{0, 14, 10}, {1, 1, 1}}, false},
    VolumeCase{"below the bottom plane", false, {{0, -14, 10}, {1, 1, 1}}, false},
    VolumeCase{"round the eye, bigger than the view", false, {{0, 0, 0}, {500, 500, 500}}, true},
    VolumeCase{"under the light", true, {{3, 0, -3}, {1, 1, 1}}, true},
    VolumeCase{"beside the light's box", true, {{12, 0, 0}, {1, 1, 1}}, false},
    VolumeCase{"straddling its side", true, {{10.5f, 0, 0}, {1, 1, 1}}, true},
    VolumeCase{"above the light", true, {{0, 52, 0}, {1, 1, 1}}, false},
    VolumeCase{"below its far end", true, {{0, -52, 0}, {1, 1, 1}}, false},
    VolumeCase{"long and thin, reaching in from far away", true, {{30, 0, 0}, {21, 0.1f, 0.1f}}, true}));

// The box round a turned and scaled box holds every one of its corners, and is no bigger
// than the corners need along each axis.
TEST(WorldBoxTransformed, HoldsEveryCornerOfTheTurnedBoxAndNoMore) {
    const WorldBox local{{0.5f, 0, 0}, {0.5f, 1, 0.25f}};
    const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1), {3, -2, 7}), glm::radians(30.f),
                                               glm::normalize(glm::vec3(1, 2, 0.5f))),
                                   {2, -1, 0.5f});
    const WorldBox world = WorldBox::transformed(local, m);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec3 corner(m * glm::vec4(local.centre + sign * local.halfExtent, 1));
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(world.centre[a] - world.halfExtent[a], lo[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(world.centre[a] + world.halfExtent[a], hi[a], 1e-4f) << "axis " << a;
    }
}

}  // namespace
