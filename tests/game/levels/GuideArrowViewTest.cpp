#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace {

// The guide arrow as each level lays it out, seen from the level's own camera: above the
// ground and clear of the hero's body whichever way it points. (It once sat so close in
// front of the hero that the body hid it whenever it pointed up the screen, the usual case.)
TEST(GuideArrowView, IsClearOfTheHerosBodyWhereverItPointsInEveryLevel) {
    for (int level = 1; level <= 8; ++level) {
        const std::string scene = "Level" + std::to_string(level);
        plat::World world;
        std::string error;
        ASSERT_TRUE(world.scenes().loadNow(scene, &error)) << error;
        world.frame(1.f / 60);
        plat::SceneObject* player = world.findByName("Player");
        ASSERT_TRUE(player) << scene;
        plat::SceneObject* arrow = player->findChild("GuideArrow");
        ASSERT_TRUE(arrow) << scene;
        plat::SceneObject* pointer = arrow->findChild("Pointer");
        ASSERT_TRUE(pointer) << scene;
        const plat::Camera* camera = plat::Camera::main();
        ASSERT_TRUE(camera) << scene;
        const glm::vec3 eye = camera->transform().position();
        arrow->setActive(true);
        for (int deg = 0; deg < 360; deg += 15) {
            arrow->transform().setRotation(glm::angleAxis(glm::radians(float(deg)), glm::vec3(0, 1, 0)));
            world.frame(0);  // colliders follow the placement
            const glm::vec3 along = arrow->transform().forward() * 0.35f;  // half the arrow's length
            for (glm::vec3 p : {pointer->transform().position() - along, pointer->transform().position(),
                                pointer->transform().position() + along}) {
                EXPECT_GT(p.y, 0.1f) << scene << ", " << deg << " degrees: above the ground";
                const glm::vec3 d = p - eye;
                const auto hit = plat::Physics::raycast(eye, glm::normalize(d), glm::length(d),
                                                        plat::Layers::mask("Player"), false);
                EXPECT_FALSE(hit) << scene << ": pointing " << deg
                                  << " degrees from up the screen, the hero's body hides it";
            }
        }
    }
}

}  // namespace
