/*
 * Checks that a camera's projection to the screen and back agrees for several poses and screen
 * shapes, and which camera is picked as the main one. Each test builds its own world, and the
 * projection test sets the screen size on that world's input before projecting anything.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/world/World.h"
#include "platform/render/Camera.h"

namespace {

struct PoseCase {
    glm::vec3 position, euler;
    float fov;
    int screenW, screenH;
};

class ScreenPoints : public testing::TestWithParam<PoseCase> {};

// A world point and the screen point the camera puts it at map back onto each other, and
// the camera's forward lands on the screen centre at its distance.
TEST_P(ScreenPoints, RoundTripThroughTheScreen) {
    const PoseCase c = GetParam();
    plat::World world;
    world.input().setScreenSize(c.screenW, c.screenH);
    plat::SceneObject* o = world.createObject("Camera");
    o->transform().setPosition(c.position);
    o->transform().setEulerAngles(c.euler);
    auto* cam = o->addComponent<plat::Camera>();
    cam->fieldOfView = c.fov;

    // Depth runs along forward, so this point must come back with z = 7; on a 540 × 960 screen its
    // x and y must be 270 and 480.
    const glm::vec3 ahead = c.position + o->transform().forward() * 7.f;
    const glm::vec3 centre = cam->worldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, c.screenW / 2.f, 0.01f);
    EXPECT_NEAR(centre.y, c.screenH / 2.f, 0.01f);
    EXPECT_NEAR(centre.z, 7, 1e-4f);

    // The offsets follow world axes, so in a turned pose they also change depth. The longest is
    // about 3.7 units, less than the 7 to the camera, so the points stay in front of it.
    for (const glm::vec3 offset : {glm::vec3(1, 0, 0), glm::vec3(0, 1.5f, 0), glm::vec3(-2, -1, 3)}) {
        const glm::vec3 p = ahead + offset;
        const glm::vec3 s = cam->worldToScreenPoint(p);
        const glm::vec3 back = cam->screenToWorldPoint(s);
        EXPECT_LT(glm::distance(back, p), 1e-3f) << "offset " << offset.x << "," << offset.y << "," << offset.z;
    }
    // Right of the camera is right on the screen, up is up.
    EXPECT_GT(cam->worldToScreenPoint(ahead + o->transform().right()).x, centre.x);
    EXPECT_GT(cam->worldToScreenPoint(ahead + o->transform().up()).y, centre.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenPoints, testing::Values(
    PoseCase{{0, 0, -10}, {0, 0, 0}, 60, 540, 960},
    PoseCase{{3, 12, -8}, {55, 20, 0}, 40, 750, 1334},
    PoseCase{{0, 1, 0}, {-10, 180, 5}, 90, 960, 540}));

TEST(MainCamera, IsTheFirstMarkedEnabledCameraElseTheFirstEnabledOne) {
    plat::World world;
    EXPECT_EQ(plat::Camera::main(), nullptr);
    auto* a = world.createObject("A")->addComponent<plat::Camera>();
    // Created first but unmarked, so b is expected ahead of it while b or c can be used.
    a->isMain = false;
    auto* b = world.createObject("B")->addComponent<plat::Camera>();
    auto* c = world.createObject("C")->addComponent<plat::Camera>();
    EXPECT_EQ(plat::Camera::main(), b);
    // Two ways to drop out are covered: b through its inactive object, c through its own disabled
    // component.
    b->sceneObject().setActive(false);
    EXPECT_EQ(plat::Camera::main(), c);
    c->setEnabled(false);
    EXPECT_EQ(plat::Camera::main(), a) << "no marked camera left: any enabled one";
    world.destroyImmediate(&a->sceneObject());
    EXPECT_EQ(plat::Camera::main(), nullptr);
}

}  // namespace
