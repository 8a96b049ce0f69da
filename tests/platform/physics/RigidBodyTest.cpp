/*
 * Checks how rigid bodies move under Bullet and how their results reach the scene's transforms.
 * Tests build a body, change its settings or velocity, run steps of 0.02 s and compare the pose
 * and velocity with values worked out by hand. They cover falling and sleeping, kinematic
 * movement, velocity changes, frozen axes and hierarchies of bodies. Game code writes to the same
 * transforms that physics writes to, so several tests check which side wins after a teleport or a
 * move. The last group feeds in bad sizes and masses and expects a log line and a world that keeps
 * running.
 */
#include <cmath>
#include <functional>

#include "platform/physics/PhysicsFixture.h"

using plat::RigidBody;
using plat::SceneObject;

namespace {

struct RigidBodies : test::PhysicsWorld {};

// Debris of each shape dropped onto the ground comes to rest on it, at its own height.
struct RestCase {
    const char* name;
    // Adds the colliders, either to the piece itself or to children of it, and runs before the
    // body is added.
    std::function<void(test::PhysicsWorld&, SceneObject*)> shape;
    float restY;  // the body's y when resting on the ground (top face at 0)
};

std::ostream& operator<<(std::ostream& os, const RestCase& c) { return os << c.name; }

class DebrisRest : public test::PhysicsWorld, public testing::WithParamInterface<RestCase> {};

TEST_P(DebrisRest, FallsAndComesToRestOnTheGround) {
    test::PhysicsWorld& w = *this;
    const RestCase& c = GetParam();
    w.ground();
    SceneObject* piece = w.object("Piece", {0, 3, 0});
    // The shapes come first, so the body finds its colliders in place when it goes live.
    c.shape(w, piece);
    auto* rb = piece->addComponent<RigidBody>();
    rb->mass = 2;
    float lowest = 3;
    for (int i = 0; i < 40; ++i) {
        w.step();
        // The lowest height over the 40 steps is kept, so a bounce at the end cannot hide the
        // fall.
        lowest = std::min(lowest, piece->transform().position().y);
    }
    EXPECT_LT(lowest, 1.5f) << "it fell";
    w.step(200);
    EXPECT_NEAR(piece->transform().position().y, c.restY, 0.03f);
    EXPECT_NEAR(piece->transform().position().x, 0, 0.05f);
    EXPECT_NEAR(piece->transform().position().z, 0, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // Sleep is expected within the 240 steps, or 4.8 s, that have run by now.
    EXPECT_TRUE(rb->isSleeping()) << "resting debris costs Bullet nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, DebrisRest, testing::Values(
    RestCase{"Box", [](test::PhysicsWorld& w, SceneObject* o) { w.box(o, {1, 0.4f, 1}); }, 0.2f},
    RestCase{"Sphere", [](test::PhysicsWorld& w, SceneObject* o) { w.sphere(o, 0.3f); }, 0.3f},
    // A capsule lying along x rests on its side.
    RestCase{"Capsule", [](test::PhysicsWorld& w, SceneObject* o) { w.capsule(o, 0.25f, 1.5f)->axis = 0; }, 0.25f},
    RestCase{"ScaledBox", [](test::PhysicsWorld& w, SceneObject* o) {
                 w.box(o, {1, 1, 1});
                 // The scale is set after the collider was added and must still count: 1 × 0.5
                 // high, resting at half of that, 0.25.
                 o->transform().setLocalScale({1, 0.5f, 1});
             }, 0.25f},
    // Two child pieces under one body: the lower one meets the ground.
    RestCase{"CompoundOfChildren", [](test::PhysicsWorld& w, SceneObject* o) {
                 auto& s = w;
                 // Positions are in world space and the body is at y = 3, so this piece hangs 0.5
                 // below it. With half its height of 0.2 added, its underside is 0.6 below the
                 // body, which is the rest height.
                 s.box(s.object("Low", {0, 2.5f, 0}, o), {1, 0.2f, 1});
                 s.box(s.object("High", {0, 3.5f, 0}, o), {0.2f, 0.2f, 0.2f});
             }, 0.6f}));

TEST_F(RigidBodies, WritesPoseBackToTheTransformAndKeepsChildrenAttached) {
    ground();
    SceneObject* crate = object("Crate", {0, 2, 0});
    box(crate);
    // The lid has no collider or body, so only the parent's transform can move it.
    SceneObject* lid = object("Lid", {0, 2.6f, 0}, crate);
    auto* rb = body(crate);
    step(10);
    const float y = crate->transform().position().y;
    EXPECT_LT(y, 2);
    EXPECT_NEAR(lid->transform().position().y - y, 0.6f, 1e-4f) << "children ride along";
    EXPECT_LT(rb->velocity().y, -0.5f) << "the velocity Bullet computed is read back";
}

TEST_F(RigidBodies, BodiesBelowABodyMoveOnTheirOwn) {
    // An enemy thrown back with its debris pieces, one resting and one sent the other way:
    // the enemy's motion does not carry the pieces along; game code moving it still does.
    SceneObject* enemy = object("Enemy");
    sphere(enemy, 0.3f);
    auto* rb = body(enemy, false, false);
    SceneObject* resting = object("Resting", {0, 0, 2}, enemy);
    box(resting, {0.2f, 0.2f, 0.2f});
    body(resting, false, false);
    SceneObject* flying = object("Flying", {0, 0, -2}, enemy);
    box(flying, {0.2f, 0.2f, 0.2f});
    SceneObject* chip = object("Chip", {0, 0, -2.5f}, flying);  // a piece of a piece
    box(chip, {0.1f, 0.1f, 0.1f});
    // The chip hangs under the flying piece but has its own body, so it must stay at x = 0 while
    // its parent goes to -1. This covers a body two levels below the enemy.
    body(chip, false, false);
    body(flying, false, false)->addVelocityChange({-1, 0, 0});
    rb->addVelocityChange({3, 0, 0});
    step(50);
    EXPECT_NEAR(enemy->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(resting->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(flying->transform().position().x, -1, 1e-3f);
    EXPECT_NEAR(chip->transform().position().x, 0, 1e-3f);
    // The enemy is already at x = 3, so this is a move of 5 straight up, and the pieces with
    // bodies of their own must rise by the same amount.
    enemy->transform().setPosition({3, 5, 0});
    step();
    EXPECT_NEAR(resting->transform().position().y, 5, 1e-3f) << "a move by game code takes the pieces along";
}

TEST_F(RigidBodies, APieceMovedWithinItsBodyIsWhereItIsDrawn) {
    SceneObject* crate = object("Crate", {0, 10, 0});
    body(crate, false, false);
    box(crate, {1, 1, 1});
    SceneObject* lid = object("Lid", {0, 10, 1}, crate);
    box(lid, {0.5f, 0.5f, 0.5f});
    step();
    // The lid's near face is at z = 1 + 0.25, in front of the crate's at 0.5.
    EXPECT_NEAR(plat::Physics::raycast({0, 10, 5}, {0, 0, -1})->point.z, 1.25f, 1e-3f);
    // The child moves within the compound while the body stays put, so its shape has to be shifted
    // inside the body: 2 + 0.25 = 2.25.
    lid->transform().setLocalPosition({0, 0, 2});
    step();
    auto hit = plat::Physics::raycast({0, 10, 5}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Lid");
    EXPECT_NEAR(hit->point.z, 2.25f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().z, 0, 1e-4f) << "the body itself stays";
}

TEST_F(RigidBodies, GameCodeTeleportsABodyBeforeTheNextStep) {
    ground();
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    auto* rb = body(crate);
    step(150);
    ASSERT_TRUE(rb->isSleeping());
    // The body is asleep by now. If the teleport moved it without waking it, it would hang at
    // exactly y = 4 and the last check would fail.
    crate->transform().setPosition({5, 4, 0});
    step();
    EXPECT_NEAR(crate->transform().position().x, 5, 1e-4f);
    EXPECT_GT(crate->transform().position().y, 3.9f) << "from the new place, awake again";
    EXPECT_LT(crate->transform().position().y, 4);
}

TEST_F(RigidBodies, RestingBodyWakesWhenItsGroundGoes) {
    SceneObject* g = ground();
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    auto* rb = body(crate);
    step(150);
    // The crate has to be asleep first, as an awake one would fall without anything waking it.
    ASSERT_TRUE(rb->isSleeping());
    g->setActive(false);
    step(25);
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

// A scene unload puts off waking bodies until all of it is gone, and then wakes only the
// survivors that lay on something removed: a crate kept across the load falls once the floor
// under it went; one on a floor of its own sleeps on.
TEST_F(RigidBodies, UnloadWakesSurvivorsOnlyWhereTheirGroundWent) {
    // The reference reads as empty once its object is destroyed, which shows below that the unload
    // really removed the floor.
    plat::Ref<SceneObject> lost = ground();
    SceneObject* kept = object("KeptFloor", {100, -0.5f, 0}, nullptr, "Ground");
    box(kept, {4, 1, 4});
    SceneObject* onLost = object("OnLostFloor", {0, 0.5f, 0});
    box(onLost);
    auto* falls = body(onLost);
    SceneObject* onKept = object("OnKeptFloor", {100, 0.5f, 0});
    box(onKept);
    auto* sleeps = body(onKept);
    // This body lies on the lost floor and is not kept, so the unload also has to deal with a
    // sleeping body that is itself being removed.
    SceneObject* goesToo = object("GoesToo", {5, 0.5f, 0});
    box(goesToo);
    body(goesToo);
    // Only these three are carried over. The kept floor is at x = 100, far beyond the lost one's
    // edge at 20, so no crate touches both.
    for (SceneObject* o : {kept, onLost, onKept}) world.surviveLoads(o);
    step(150);
    ASSERT_TRUE(falls->isSleeping());
    ASSERT_TRUE(sleeps->isSleeping());

    world.unloadScene();

    EXPECT_FALSE(lost);
    // Checked before another step, so the waking is part of the unload itself and not of the next
    // simulation step.
    EXPECT_FALSE(falls->isSleeping()) << "its floor went with the old scene";
    EXPECT_TRUE(sleeps->isSleeping()) << "nothing under it was removed";
    step(25);
    EXPECT_LT(onLost->transform().position().y, -0.5f);
    EXPECT_NEAR(onKept->transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidBodies, RestingBodyFollowsGroundMovedDown) {
    SceneObject* g = ground();
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    auto* rb = body(crate);
    step(150);
    ASSERT_TRUE(rb->isSleeping());
    g->transform().setPosition({0, -1.5f, 0});  // a bridge deck lowered by 1
    step(100);
    // The ground's centre goes from -0.5 to -1.5 and its top from 0 to -1, so the crate comes to
    // rest with its centre at -0.5. A crate left asleep would still hang at 0.5.
    EXPECT_NEAR(crate->transform().position().y, -0.5f, 0.03f);
}

TEST_F(RigidBodies, KinematicBodiesAreMovedOnlyByGameCode) {
    SceneObject* platform = object("Platform", {0, 2, 0});
    box(platform);
    auto* rb = body(platform, true);
    // A velocity change on a kinematic body is not stored for later: the velocity still reads zero
    // after the steps.
    rb->addVelocityChange({3, 0, 0});
    step(20);
    EXPECT_EQ(platform->transform().position(), glm::vec3(0, 2, 0)) << "no gravity, no velocity";
    EXPECT_EQ(rb->velocity(), glm::vec3(0));
}

TEST_F(RigidBodies, KinematicBodyPushesADynamicOne) {
    ground();
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    body(crate);
    SceneObject* pusher = object("Pusher", {-2, 0.5f, 0});
    box(pusher);
    body(pusher, true);
    step(20);
    for (int i = 0; i < 60; ++i) {
        // The pusher goes from x = -2 to -0.2 in moves of 0.03. Its front starts touching the
        // crate when its centre is at -1, and ends at 0.3.
        pusher->transform().translate({0.03f, 0, 0}, true);
        step();
    }
    EXPECT_GT(crate->transform().position().x, 0.3f);
    // Both boxes are 1 wide, so centres 1 apart just touch; 0.95 leaves 0.05 for the solver's
    // overlap.
    EXPECT_GE(crate->transform().position().x - pusher->transform().position().x, 0.95f) << "never inside it";
}

TEST_F(RigidBodies, DragSlowsExponentiallyAndGravityCanBeOff) {
    SceneObject* puck = object("Puck");
    sphere(puck, 0.2f);
    auto* rb = body(puck, false, false);
    rb->drag = 2;
    rb->addVelocityChange({4, 0, 0});
    step(50);
    // 50 steps make one second, so a drag of 2 leaves 4 × e⁻², about 0.54.
    EXPECT_NEAR(rb->velocity().x, 4 * std::exp(-2.f), 0.02f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
    EXPECT_NEAR(puck->transform().position().y, 0, 1e-5f);
}

TEST_F(RigidBodies, VelocityChangeIgnoresMass) {
    SceneObject* light = object("Light", {0, 0, 0});
    sphere(light, 0.2f);
    auto* a = body(light, false, false);
    SceneObject* heavy = object("Heavy", {0, 0, 5});
    sphere(heavy, 0.2f);
    auto* b = body(heavy, false, false);
    // The mass is set after the body went live. If the change were treated as an impulse, this
    // body would barely move, but it must cover 2 × 0.5 s = 1 unit like the light one.
    b->mass = 50;
    a->addVelocityChange({0, 0, 2});
    b->addVelocityChange({0, 0, 2});
    step(25);
    EXPECT_NEAR(light->transform().position().z, 1, 1e-3f);
    EXPECT_NEAR(heavy->transform().position().z, 6, 1e-3f);
}

// Changes in world axes and in the body's own axes, on a body turned 90° about y (its
// forward is world +x, its right world -z).
struct ChangeCase {
    const char* name;
    bool local;
    glm::vec3 change;
    glm::vec3 worldVelocity;
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c) { return os << c.name; }

class VelocityChange : public test::PhysicsWorld, public testing::WithParamInterface<ChangeCase> {};

TEST_P(VelocityChange, AddsInTheRightAxes) {
    const ChangeCase& c = GetParam();
    SceneObject* o = object("Dasher");
    o->transform().setEulerAngles({0, 90, 0});
    sphere(o, 0.3f);
    auto* rb = body(o, false, false);
    rb->addVelocityChange({0, 1, 0});  // changes add up
    // The upward change made just before must survive this one in either branch, which is why (0,
    // 1, 0) is added to the expected velocity.
    if (c.local) rb->addLocalVelocityChange(c.change);
    else rb->addVelocityChange(c.change);
    const glm::vec3 expected = c.worldVelocity + glm::vec3(0, 1, 0);
    // The velocity is read before a step has run, so changes must show at once.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(rb->velocity()[axis], expected[axis], 1e-5f);
    step(50);
    const glm::vec3 p = o->transform().position();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(p[axis], expected[axis], 1e-3f) << "moved 1 s";
}

// Turned 90° about y, local +z becomes world +x and local +x becomes world -z. So a local (2, 0,
// 0) is expected as (0, 0, -2), while y is the same in both.
INSTANTIATE_TEST_SUITE_P(Cases, VelocityChange, testing::Values(
    ChangeCase{"WorldForward", false, {0, 0, 5}, {0, 0, 5}},
    ChangeCase{"LocalForward", true, {0, 0, 5}, {5, 0, 0}},
    ChangeCase{"LocalBackward", true, {0, 0, -6}, {-6, 0, 0}},
    ChangeCase{"LocalRight", true, {2, 0, 0}, {0, 0, -2}},
    ChangeCase{"LocalUpIsWorldUp", true, {0, 3, 0}, {0, 3, 0}}));

// Frozen position axes take no velocity and do not move; freezing stops what is under way;
// the mask is plain arithmetic (an enemy's death subtracts 14 to release all three).
struct FreezeCase {
    const char* name;
    int constraints;
    glm::vec3 velocity;  // after a change of (1, 2, 3) with gravity off
};

std::ostream& operator<<(std::ostream& os, const FreezeCase& c) { return os << c.name; }

class Constraints : public test::PhysicsWorld, public testing::WithParamInterface<FreezeCase> {};

TEST_P(Constraints, FreezePositionAxes) {
    const FreezeCase& c = GetParam();
    SceneObject* o = object("Ninja", {0, 5, 0});
    capsule(o, 0.4f, 2);
    auto* rb = body(o, false, false);
    // The constraints are set before the change, so the frozen parts are dropped as it is added
    // and velocity() already shows the result with no step between.
    rb->constraints = c.constraints;
    rb->addVelocityChange({1, 2, 3});
    EXPECT_EQ(rb->velocity(), c.velocity);
    step(50);
    const glm::vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(p.y, 5 + c.velocity.y, 1e-3f);
    EXPECT_NEAR(p.z, c.velocity.z, 1e-3f);
}

// 14 holds the three position axes and 112 the three rotation axes, so 126 is both together.
// Taking 14 from 126 leaves 112, which must act just like freezing rotation alone.
INSTANTIATE_TEST_SUITE_P(Cases, Constraints, testing::Values(
    FreezeCase{"None", 0, {1, 2, 3}},
    FreezeCase{"X", RigidBody::kFreezePositionX, {0, 2, 3}},
    FreezeCase{"Y", RigidBody::kFreezePositionY, {1, 0, 3}},
    FreezeCase{"Z", RigidBody::kFreezePositionZ, {1, 2, 0}},
    FreezeCase{"AllPosition", 14, {0, 0, 0}},
    FreezeCase{"RotationOnly", 112, {1, 2, 3}},
    FreezeCase{"Everything", 126, {0, 0, 0}},
    FreezeCase{"AllLess14", 126 - 14, {1, 2, 3}}));

TEST_F(RigidBodies, ReleasingPositionFreezeLetsChangesAndGravityThrough) {
    ground();
    SceneObject* o = object("Ninja", {0, 3, 0});
    capsule(o, 0.4f, 2);
    auto* rb = body(o);
    rb->constraints = 14 + 112;
    step(20);
    EXPECT_EQ(o->transform().position(), glm::vec3(0, 3, 0)) << "gravity held back";
    // Plain subtraction only works because all three position axes are set here; otherwise it
    // would alter other bits of the mask.
    rb->constraints -= 14;
    rb->addVelocityChange({0, 0, 7});
    // Velocity y is 0, so no fall speed built up during the 20 steps in which gravity was held
    // back.
    EXPECT_EQ(rb->velocity(), glm::vec3(0, 0, 7));
    step(10);
    // 7 units/s over 0.2 s is 1.4 units, of which more than 1 is asked for.
    EXPECT_GT(o->transform().position().z, 1);
    EXPECT_LT(o->transform().position().y, 2.9f);
}

TEST_F(RigidBodies, FreezingStopsMovementUnderWay) {
    SceneObject* o = object("Shot");
    sphere(o, 0.2f);
    auto* rb = body(o, false, false);
    rb->addVelocityChange({2, 0, 2});
    step(5);
    rb->constraints = RigidBody::kFreezePositionX;
    // One step runs before x is noted, so the comparison starts from a point where the new
    // constraint has been applied.
    step();
    const float x = o->transform().position().x;
    step(10);
    EXPECT_FLOAT_EQ(o->transform().position().x, x);
    EXPECT_EQ(rb->velocity().x, 0);
    EXPECT_NEAR(rb->velocity().z, 2, 1e-4f);
}

TEST_F(RigidBodies, FrozenRotationKeepsABoxUprightOnAnEdge) {
    // Half off the ground's edge, a free box tips over; one with its rotation frozen does not.
    ground();
    auto drop = [&](const char* name, float z, int constraints) {
        // The ground ends at x = 20 and the box's centre is 0.2 beyond it, so its weight is off
        // the edge and it tips unless something holds it.
        SceneObject* o = object(name, {20.2f, 0.5f, z});  // 0.3 of its 1-unit width on the ground
        box(o);
        body(o)->constraints = constraints;
        return o;
    };
    SceneObject* free = drop("Free", 0, 0);
    // 5 units along z keep the two boxes from touching each other.
    SceneObject* held = drop("Held", 5, 112);
    step(150);
    EXPECT_LT(free->transform().position().y, -1) << "fell off the edge";
    EXPECT_NEAR(glm::angle(held->transform().rotation()), 0, 1e-3f);
}

TEST_F(RigidBodies, SwitchingToKinematicAndBackKeepsThePlace) {
    SceneObject* o = object("Piece", {0, 5, 0});
    box(o);
    auto* rb = body(o);
    step(10);
    rb->kinematic = true;
    step();
    // The pose is noted one step after the switch, once the body has had a step as kinematic, and
    // from then on it must stay exactly equal.
    const glm::vec3 held = o->transform().position();
    step(20);
    EXPECT_EQ(o->transform().position(), held);
    rb->kinematic = false;
    step(10);
    // The body must pick up falling again from the held pose; a body left asleep or still
    // kinematic would stay at that height.
    EXPECT_LT(o->transform().position().y, held.y - 0.1f);
}

TEST_F(RigidBodies, DisabledBodyLeavesItsCollidersStatic) {
    SceneObject* o = object("Piece", {0, 5, 0});
    auto* c = box(o);
    body(o);
    EXPECT_NE(c->attachedRigidBody(), nullptr);
    // Destroying the component takes effect in flushDestroys(), after which the box belongs to no
    // body. It stays in the world but nothing moves it, so the object keeps its height of 5
    // exactly.
    o->world().destroy(o->component<RigidBody>());
    o->world().flushDestroys();
    step(10);
    EXPECT_EQ(c->attachedRigidBody(), nullptr);
    EXPECT_EQ(o->transform().position(), glm::vec3(0, 5, 0));
}

// Bad sizes: one line naming the object, the collider takes no part, the game goes on; a
// fix at run time takes effect.
struct BadCase {
    const char* name;
    // Makes a collider with one bad value and returns it, so that fix can later correct that same
    // value on the same component.
    std::function<plat::Collider*(test::PhysicsWorld&, SceneObject*)> make;
    std::function<void(plat::Collider*)> fix;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

class BadCollider : public test::PhysicsWorld, public testing::WithParamInterface<BadCase> {};

TEST_P(BadCollider, IsLoggedOnceIgnoredAndTakesAFix) {
    test::PhysicsWorld& w = *this;
    const BadCase& c = GetParam();
    SceneObject* o = w.object("Broken Crate");
    plat::Collider* collider = c.make(w, o);
    // Three steps run so that a message repeated in each step would be counted as three lines and
    // not one.
    w.step(3);
    int lines = 0;
    for (const auto& line : plat::Log::recent()) {
        // Adds 1 for a line that holds both the object's name and the case's message.
        lines += line.find("Broken Crate") != std::string::npos && line.find(c.message) != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    // There is no ground in this world, so any hit here could only come from the broken collider.
    EXPECT_FALSE(plat::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, plat::Layers::kAll));
    c.fix(collider);
    w.step();
    auto hit = plat::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, plat::Layers::kAll);
    ASSERT_TRUE(hit);
    // The same component takes part after a single step, with no need to disable it or add it
    // again.
    EXPECT_EQ(hit->collider, collider);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadCollider, testing::Values(
    BadCase{"ZeroBox", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.box(o, {1, 0, 1}); },
            [](plat::Collider* c) { static_cast<plat::BoxCollider*>(c)->size = {1, 1, 1}; }, "BoxCollider size"},
    BadCase{"NegativeSphere", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.sphere(o, -1); },
            [](plat::Collider* c) { static_cast<plat::SphereCollider*>(c)->radius = 1; }, "SphereCollider radius"},
    BadCase{"CapsuleAxis", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* {
                auto* c = w.capsule(o);
                // The axis is a number from 0 to 2 for x, y and z, so 3 is the first value above
                // the range.
                c->axis = 3;
                return c;
            },
            [](plat::Collider* c) { static_cast<plat::CapsuleCollider*>(c)->axis = 1; }, "CapsuleCollider axis"}));

TEST_F(RigidBodies, NonPositiveMassIsLoggedAndTreatedAsOne) {
    SceneObject* o = object("Feather", {0, 5, 0});
    box(o);
    auto* rb = o->addComponent<RigidBody>();
    rb->mass = 0;
    step(25);
    EXPECT_TRUE(logged("Feather: RigidBody mass must be above 0"));
    // The fall starts at y = 5. With no usable mass the body could have been taken as immovable,
    // which is how Bullet treats a mass of zero, and it would have stayed there.
    EXPECT_LT(o->transform().position().y, 4) << "still a falling body";
}

}  // namespace
