/*
 * Exercises three helpers shared by the enemies: the closest point on a collider's bounds, the
 * turning of a health bar to the camera, and a normalise that accepts a zero vector. The bounds
 * tests place single colliders in an empty world and compare with points worked out by hand. The
 * health bar test keeps one BarFacing through a series of moves, so each move starts from the
 * state the one before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>

#include "enemies/EnemyCommon.h"
#include "platform/world/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace {

// The ninja's knock-back reads the point of the touching collider's world bounds closest to it.
struct EnemyBounds : testing::Test {
    plat::World world;
    // The object has no parent, so the local scale set here is also its world scale.
    plat::SceneObject* at(glm::vec3 p, glm::vec3 eulerDeg = {0, 0, 0}, glm::vec3 scale = {1, 1, 1}) {
        plat::SceneObject* o = world.createObject("C");
        o->transform().setPosition(p);
        o->transform().setEulerAngles(eulerDeg);
        o->transform().setLocalScale(scale);
        return o;
    }
};

TEST_F(EnemyBounds, BoxPointsOutsideClampToTheFaceAndInsideStayPut) {
    auto* box = at({10, 0, 0})->addComponent<plat::BoxCollider>();
    box->size = {2, 4, 6};
    // The box spans x 9 to 11, y -2 to 2 and z -3 to 3. From the origin only x lies outside, so
    // only x is clamped, to 9.
    EXPECT_EQ(EnemyCommon::ClosestPointOnBounds(*box, {0, 0, 0}), glm::vec3(9, 0, 0));
    // Each axis is clamped by itself: x 10 is already inside, while y and z stop at 2 and 3, which
    // puts the point on an edge of the box.
    EXPECT_EQ(EnemyCommon::ClosestPointOnBounds(*box, {10, 10, 10}), glm::vec3(10, 2, 3));
    EXPECT_EQ(EnemyCommon::ClosestPointOnBounds(*box, {10.5f, 1, -2}), glm::vec3(10.5f, 1, -2));
}

TEST_F(EnemyBounds, TurnedAndScaledShapesUseTheirWorldAxisAlignedBox) {
    // A 2 × 2 × 2 box turned 45° about y: its world box reaches sqrt(2) along x.
    auto* box = at({0, 0, 0}, {0, 45, 0})->addComponent<plat::BoxCollider>();
    box->size = {2, 2, 2};
    const glm::vec3 p = EnemyCommon::ClosestPointOnBounds(*box, {5, 0, 0});
    EXPECT_NEAR(p.x, std::sqrt(2.f), 1e-4f);
    auto* sphere = at({0, 0, 20}, {0, 0, 0}, {2, 2, 2})->addComponent<plat::SphereCollider>();
    sphere->radius = 0.5f;
    // Radius 0.5 at scale 2 reaches 1 unit, so the sphere spans z 19 to 21. Ignoring the scale
    // would give 19.5.
    EXPECT_NEAR(EnemyCommon::ClosestPointOnBounds(*sphere, {0, 0, 0}).z, 19, 1e-4f);
}

TEST_F(EnemyBounds, CapsuleReachesHalfItsHeightAlongItsAxisAndItsRadiusAcross) {
    auto* cap = at({0, 0, 0})->addComponent<plat::CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 2;
    // Axis 2 is z. Half of height 2 reaches z 1, with the round caps included in the height, and
    // the radius gives x up to 0.3 and y from 0.7 to 1.3 around the center at y 1.
    cap->axis = 2;
    cap->center = {0, 1, 0};
    EXPECT_EQ(EnemyCommon::ClosestPointOnBounds(*cap, {0, 1, 9}), glm::vec3(0, 1, 1));
    EXPECT_EQ(EnemyCommon::ClosestPointOnBounds(*cap, {9, 5, 0}), glm::vec3(0.3f, 1.3f, 0));
}

// A health bar keeps facing the camera whatever moved since it last turned: the camera,
// the enemy (moved or turned), the bar itself, or another camera taking over; turning is
// skipped only when none did.
TEST(EnemyHealthBar, FacesTheCameraAfterEveryKindOfMove) {
    plat::World world;
    plat::SceneObject* camObj = world.createObject("Cam");
    camObj->addComponent<plat::Camera>();
    camObj->transform().setPosition({0, 10, -10});
    plat::SceneObject* enemy = world.createObject("Enemy");
    plat::SceneObject* bar = world.createObject("Bar", &enemy->transform());
    bar->transform().setLocalPosition({0, 2, 0});
    world.frame(1.f / 60);
    ASSERT_NE(plat::Camera::main(), nullptr);

    EnemyCommon::BarFacing facing;
    // The bar's forward has to point towards the camera, not away from it. A dot product above
    // 0.9999 allows an error of about 0.8 degrees.
    auto facesCamera = [&] {
        const glm::vec3 to = glm::normalize(plat::Camera::main()->transform().position() - bar->transform().position());
        return glm::dot(bar->transform().forward(), to) > 0.9999f;
    };
    struct Move {
        const char* what;
        std::function<void()> make;
    };
    // Declared outside the table because the last move fills it and the check after the loop reads
    // it.
    plat::SceneObject* second = nullptr;
    // The order matters, since the moves add up. "nothing" comes first to show that the first call
    // turns the bar even though nothing has moved since it was created.
    const Move moves[] = {
        {"nothing", [] {}},
        {"the camera moved", [&] { camObj->transform().setPosition({8, 3, 0}); }},
        {"the enemy moved", [&] { enemy->transform().setPosition({-5, 0, 4}); }},
        {"the enemy turned", [&] { enemy->transform().setEulerAngles({0, 70, 0}); }},
        {"the bar was turned", [&] { bar->transform().setLocalEulerAngles({0, 0, 30}); }},
        {"another camera took over", [&] {
             second = world.createObject("Cam2");
             second->addComponent<plat::Camera>()->isMain = true;
             second->transform().setPosition({0, 1, 12});
             camObj->setActive(false);
             world.frame(1.f / 60);
         }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.make();
        EnemyCommon::TurnToCamera(bar->transform(), facing);
        EXPECT_TRUE(facesCamera());
        // The direction cannot tell whether the bar was turned again, because a second turn would
        // end in the same place. An unchanged version shows that the second call left the
        // transform alone.
        const uint64_t settled = bar->transform().version();
        EnemyCommon::TurnToCamera(bar->transform(), facing);
        EXPECT_EQ(bar->transform().version(), settled) << "turned again with nothing moved";
        EXPECT_TRUE(facesCamera());
    }
    // Without this, the last move could pass with the first camera still in charge, and no change
    // of camera would have been tested.
    EXPECT_EQ(plat::Camera::main(), second->component<plat::Camera>());
}

TEST(EnemyNormalized, ZeroStaysZeroInsteadOfNaN) {
    // Dividing by the length of 0 would give NaN, which compares unequal even to itself.
    EXPECT_EQ(EnemyCommon::Normalized(glm::vec3(0)), glm::vec3(0));
    // The vector has length 5, so 3 and 4 become 0.6 and 0.8.
    EXPECT_EQ(EnemyCommon::Normalized(glm::vec3(0, 3, 4)), glm::vec3(0, 0.6f, 0.8f));
}

}  // namespace
