/*
 * Drives a character that has a navigation agent as well as a rigid body, and checks that velocity
 * given to the body moves it through the agent instead of through Bullet. Each test queues a
 * velocity change, runs steps of 0.02 s and reads the transform back. Switching the agent off
 * hands the character to Bullet as a falling body, and switching it on takes it back. The second
 * fixture adds a baked mesh to the same character, so its walls and edges limit the same
 * velocities.
 */
#include <cmath>

#include "platform/physics/PhysicsFixture.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"

using plat::NavAgent;
using plat::RigidBody;
using plat::SceneObject;

namespace {

// A character: a body, a solid capsule and a navigation agent, standing on the ground.
struct NavigationBodies : test::PhysicsWorld {
    SceneObject* character = nullptr;
    RigidBody* rb = nullptr;
    NavAgent* agent = nullptr;

    // The capsule is 2 high with its centre at y = 1, so its foot sits at the object's origin and
    // a standing character has y = 0. The body is left at the helper's defaults, non-kinematic and
    // with gravity, so a height that stays at 0 is the agent's doing.
    NavigationBodies() {
        ground();
        character = object("Ninja", {0, 0, 0}, nullptr, "Enemy");
        capsule(character, 0.4f, 2)->center = {0, 1, 0};
        agent = character->addComponent<NavAgent>();
        rb = body(character);
    }
};

TEST_F(NavigationBodies, VelocityMovesTheObjectThroughTheAgentWithoutGravity) {
    EXPECT_TRUE(rb->isNavigationDriven());
    rb->addVelocityChange({3, 0, 0});
    step();
    // 3 units/s × 0.02 s = 0.06, so the first step already moves at full speed.
    EXPECT_NEAR(character->transform().position().x, 0.06f, 1e-5f) << "velocity × step";
    step(49);
    EXPECT_NEAR(character->transform().position().x, 3, 1e-3f);
    EXPECT_EQ(character->transform().position().y, 0) << "the mesh holds it up, not Bullet";
    EXPECT_EQ(rb->velocity(), glm::vec3(3, 0, 0));
}

TEST_F(NavigationBodies, DragSlowsTheStepsAsItDoesForBulletBodies) {
    rb->drag = 5;
    rb->addLocalVelocityChange({0, 0, -6});  // a roll backwards
    float expectedZ = 0;
    float v = -6;
    // This repeats the expected integration: the speed decays by exp(-5 × 0.02), about 0.905,
    // before it moves the object. After 30 steps v is about -0.30 and z about -1.08. Moving first
    // and decaying afterwards would end near -1.2 and miss the tolerance.
    for (int i = 0; i < 30; ++i) {
        v *= std::exp(-5 * 0.02f);
        expectedZ += v * 0.02f;
    }
    step(30);
    EXPECT_NEAR(character->transform().position().z, expectedZ, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, v, 1e-4f);
    EXPECT_GT(expectedZ, -6 / 5.f) << "a roll under drag stops short of v / drag";
}

TEST_F(NavigationBodies, UpwardSpeedIsDroppedAndFrozenAxesHold) {
    rb->constraints = RigidBody::kFreezePositionZ;
    rb->addVelocityChange({1, 4, 1});
    // One second at 1 unit/s gives x = 1, while the frozen z and the dropped y must stay at
    // exactly 0.
    step(50);
    EXPECT_NEAR(character->transform().position().x, 1, 1e-3f);
    EXPECT_EQ(character->transform().position().y, 0);
    EXPECT_EQ(character->transform().position().z, 0);
    EXPECT_EQ(rb->velocity().y, 0);
}

TEST_F(NavigationBodies, AKinematicFlagDoesNotStopNavigationMovement) {
    rb->kinematic = true;
    rb->addVelocityChange({0, 0, 5});
    step(10);
    // 5 units/s for 10 steps of 0.02 s is 1 unit, the same as without the flag.
    EXPECT_NEAR(character->transform().position().z, 1, 1e-3f);
}

TEST_F(NavigationBodies, ItsCollidersReportTriggersLikeAKinematicBody) {
    // Held clear of the ground: a static trigger touching static ground reports it too.
    SceneObject* pad = object("JumpPad", {2, 1.2f, 0});
    box(pad, {1, 1, 1}, true);
    log(pad, "pad");
    log(character, "ninja");
    rb->addVelocityChange({5, 0, 0});
    // The pad's near face is at x = 1.5 and the capsule's radius is 0.4, so they meet once the
    // character passes x = 1.1. At 0.1 per step, six steps reach 0.6 and twelve reach 1.2.
    step(6);
    EXPECT_TRUE(journal().empty()) << "not yet there";
    step(6);
    // Stay entries may follow the two enters, so only the first two lines are compared.
    ASSERT_GE(journal().size(), 2u);
    EXPECT_EQ(journal()[0], "ninja.enter JumpPad") << "the ninja's capsule was enabled first";
    EXPECT_EQ(journal()[1], "pad.enter Ninja");
}

TEST_F(NavigationBodies, WalkingIntoDebrisPushesIt) {
    SceneObject* piece = object("Piece", {1.5f, 0.25f, 0});
    box(piece, {0.5f, 0.5f, 0.5f});
    body(piece);
    step(10);
    rb->addVelocityChange({2, 0, 0});
    step(50);
    // The character ends near x = 2 with its capsule's front at 2.4. A piece pushed ahead of it
    // has its centre beyond that front, while an untouched one would still be at 1.5.
    EXPECT_GT(piece->transform().position().x, 2.4f);
}

TEST_F(NavigationBodies, WithTheAgentOffTheBodyFallsAsDebrisAndBackOnItStops) {
    character->transform().setPosition({0, 3, 0});
    // With the agent on, the character hangs at y = 3, which shows that gravity does not act on it
    // before the agent is switched off.
    step(5);
    EXPECT_EQ(character->transform().position().y, 3);
    agent->setEnabled(false);
    EXPECT_FALSE(rb->isNavigationDriven());
    rb->addVelocityChange({0, 0, 1});  // the death push
    step(150);
    EXPECT_NEAR(character->transform().position().y, 0, 0.05f) << "on the ground: the capsule's foot is at the origin";
    EXPECT_GT(character->transform().position().z, 0.5f);
    agent->setEnabled(true);
    // The velocity left from the fall is cleared, because the agent would otherwise carry the
    // character along with it and the exact comparison below would fail.
    rb->setVelocity({0, 0, 0});
    const glm::vec3 held = character->transform().position();
    step(20);
    EXPECT_EQ(character->transform().position(), held);
}

TEST_F(NavigationBodies, CostNoBulletBodyOfTheirOwn) {
    rb->addVelocityChange({1, 0, 0});
    step();
    EXPECT_FALSE(rb->isSleeping());
    // Moving an object that has an agent never fights Bullet for it: a teleport sticks.
    character->transform().setPosition({10, 0, 10});
    step();
    // The velocity outlives the teleport: 10 + 1 × 0.02 = 10.02.
    EXPECT_NEAR(character->transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(character->transform().position().z, 10, 1e-4f);
}

// On a baked mesh: a 10 × 10 floor with a wall block at x 2 … 3.
struct NavigationBodiesOnAMesh : NavigationBodies {
    // The floor's top face is at y = 0 and the block stands on it up to y = 3. The surfaces have
    // to exist before bake() is called, and the character is already at the origin, on the floor,
    // when the first step runs.
    NavigationBodiesOnAMesh() {
        auto surface = [&](const char* name, glm::vec3 at, glm::vec3 size, bool walkable) {
            SceneObject* o = object(name, at);
            auto* s = o->addComponent<plat::NavSurface>();
            s->size = size;
            s->walkable = walkable;
        };
        surface("Floor", {0, -0.5f, 0}, {10, 1, 10}, true);
        surface("Block", {2.5f, 1.5f, 0}, {1, 3, 10}, false);
        EXPECT_TRUE(world.system<plat::NavSystem>().bake());
        step();
    }
};

TEST_F(NavigationBodiesOnAMesh, AKnockBackIntoAWallIsHeldAtItsFace) {
    rb->addVelocityChange({10, 0, 0});  // would carry it 5 units and through the block
    step(50);
    const glm::vec3 p = character->transform().position();
    EXPECT_LT(p.x, 2);
    // The lower bound shows that the character really reached the wall, as one that never moved
    // would also pass the check against x = 2.
    EXPECT_GT(p.x, 1.3f);
    EXPECT_NEAR(p.y, 0, 0.11f);
}

TEST_F(NavigationBodiesOnAMesh, AVelocityOverTheEdgeStopsAtTheEdge) {
    rb->addVelocityChange({-10, 0, 0});
    step(50);
    const glm::vec3 p = character->transform().position();
    // The floor ends at x = -5, and the speed alone would carry the character to -10.
    EXPECT_GT(p.x, -5);
    EXPECT_LT(p.x, -4.3f);
    EXPECT_NEAR(p.y, 0, 0.11f) << "never leaves the mesh, never falls";
}

TEST_F(NavigationBodiesOnAMesh, GameCodeMovesAreOnTheMeshBeforeTheStepTestsTriggers) {
    // A teleport into the block is slid out before the step, so a trigger inside the block
    // never sees the character.
    SceneObject* inside = object("Inside", {2.5f, 1, 0});
    // The trigger spans x from 2.25 to 2.75, wholly within the block, so the teleport target lies
    // in the middle of it.
    box(inside, {0.5f, 0.5f, 0.5f}, true);
    log(inside, "inside");
    character->transform().setPosition({2.5f, 0, 0});
    step();
    EXPECT_TRUE(journal().empty());
    EXPECT_LT(character->transform().position().x, 2);
}

}  // namespace
