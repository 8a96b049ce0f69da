/*
 * Checks that colliders and bodies described in JSON act like ones built in code. The fixture
 * writes two templates and a scene that uses them into temporary assets, and each test loads that
 * scene by name. The tests then step the world, cast rays or log triggers to see whether sizes,
 * axes, flags and constraints arrived.
 */
#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/SceneLoading.h"
#include "support/TempAssets.h"

using plat::SceneObject;

namespace {

// Colliders and bodies as designers write them in scene and template files.
struct PhysicsSceneData : test::PhysicsWorld {
    test::TempAssets assets;

    // The files have to be written before a test calls loadNow("Yard"). The positions beside the
    // template entries place the copies, so the crate starts at y = 2 and the zone at x = 6.
    PhysicsSceneData() {
        assets.write("templates/Crate.json", R"({"name": "Crate", "objects": [
            {"name": "Crate", "components": [
                {"type": "BoxCollider", "size": [1, 0.5, 1]},
                {"type": "RigidBody", "mass": 3, "drag": 0.1, "constraints": 112}]}]})");
        assets.write("templates/Zone.json", R"({"name": "Zone", "objects": [
            {"name": "Zone", "layer": "Trigger", "components": [
                {"type": "CapsuleCollider", "radius": 0.5, "height": 4, "axis": 0, "center": [0, 1, 0],
                 "isTrigger": true}]}]})");
        assets.write("scenes/Yard.json", R"({"name": "Yard", "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"template": "templates/Crate.json", "position": [0, 2, 0]},
            {"template": "templates/Zone.json", "position": [6, 0, 0]},
            {"name": "Off", "position": [10, 0, 0], "components": [{"type": "SphereCollider", "radius": 2, "enabled": false}]}]})");
    }
};

TEST_F(PhysicsSceneData, LoadedBodiesFallAndRest) {
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("Yard", &error)) << error;
    SceneObject* crate = world.findByName("Crate");
    ASSERT_TRUE(crate);
    auto* rb = crate->component<plat::RigidBody>();
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_EQ(rb->constraints, 112);
    step(150);
    // The crate is 0.5 high, so it rests with its centre at 0.25 above the ground's top face at y
    // = 0.
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsSceneData, LoadedTriggerAndDisabledColliderBehaveAsWritten) {
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    // The zone's capsule lies along x at y = 1, from x = 4 to 8.
    auto hit = plat::Physics::raycast({5, 5, 0}, {0, -1, 0}, 10, plat::Layers::mask("Trigger"));
    ASSERT_TRUE(hit);
    // The ray meets the straight part of the capsule, whose top is the centre height 1 plus the
    // radius 0.5.
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    hit = plat::Physics::raycast({4.2f, 5, 0}, {0, -1, 0}, 10, plat::Layers::mask("Trigger"));
    ASSERT_TRUE(hit);
    // The cap's centre is at x = 4.5, so the ray is 0.3 off it and meets the surface √(0.25 -
    // 0.09) = 0.4 above y = 1. If the height left out the caps, the straight part would reach past
    // x = 4.2 and the answer would be 1.5.
    EXPECT_NEAR(hit->point.y, 1.4f, 1e-3f) << "on the rounded cap: the height is end to end";
    // The disabled sphere of radius 2 would be met at y = 2, before the ground at y = 0.
    auto below = plat::Physics::raycast({10, 5, 0}, {0, -1, 0}, 10, plat::Layers::kAll);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->collider->sceneObject().name, "Ground")
        << "a collider written as disabled takes no part";
}

TEST_F(PhysicsSceneData, TemplateCopiesAreSeparateVolumes) {
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    std::string error;
    const SceneObject* zone = world.scenes().loadTemplate("templates/Zone.json", &error);
    ASSERT_TRUE(zone) << error;
    // Both copies come from one loaded template and stand 40 units apart. If they shared a volume,
    // the visitor would be reported by the wrong label or by both.
    SceneObject* a = world.instantiate(*zone, {20, 0, 10}, glm::quat(1, 0, 0, 0));
    SceneObject* b = world.instantiate(*zone, {-20, 0, 10}, glm::quat(1, 0, 0, 0));
    log(a, "a");
    log(b, "b");
    // The visitor is at y = 1, at the zone's own height and clear of the ground, so the ground
    // adds no entries. It has no body, and a collider without one is still reported by a trigger.
    SceneObject* visitor = object("Visitor", {20, 1, 10});
    sphere(visitor, 0.3f);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.enter Visitor", "a.stay Visitor"}));
    visitor->transform().setPosition({-20, 1, 10});
    step();
    // The exit from the old zone comes before the enter of the new one, both within a single step.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.exit Visitor", "b.enter Visitor", "b.stay Visitor"}));
}

}  // namespace
