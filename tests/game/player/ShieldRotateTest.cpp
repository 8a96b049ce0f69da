#include <gtest/gtest.h>

#include "platform/world/Api.h"
#include "player/ShieldRotate.h"

namespace {

TEST(ShieldRotate, TurnsThirtyDegreesPerGameSecondAboutItsOwnUp) {
    plat::World world;
    auto* o = world.createObject("Shield");
    // Tilted: the turn is about the object's own vertical axis, so the tilt stays.
    o->transform().setLocalEulerAngles({20, 0, 0});
    o->addComponent<ShieldRotate>();
    for (int i = 0; i < 60; ++i) world.frame(1.f / 60);
    // local = tilt × turn about local y: the tilt stays, the turn is 30° in one second.
    const glm::quat turn = glm::inverse(plat::eulerToQuat({20, 0, 0})) * o->transform().localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 30, 0.01f);
    const glm::vec3 axis = glm::axis(turn);
    EXPECT_NEAR(axis.y, 1, 1e-4f);

    world.clock().timeScale = 0;
    const glm::quat before = o->transform().localRotation();
    for (int i = 0; i < 30; ++i) world.frame(1.f / 60);
    EXPECT_EQ(o->transform().localRotation(), before) << "stopped game time stops the turn";
}

}  // namespace
