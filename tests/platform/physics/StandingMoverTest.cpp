// A kinematic body that game code leaves where it is sleeps in Bullet until it moves again.
// What must not change: it stops pushing when it stops, what falls on it still lands, a
// trigger still meets it, and the first move after standing (a step or a teleport) counts
// at once.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

using plat::SceneObject;

namespace {

struct StandingMovers : test::PhysicsWorld {
    // A kinematic 1 × 1 × 1 box on the ground at x, left standing for a second.
    SceneObject* standingBlock(float x) {
        SceneObject* block = object("Block", {x, 0.5f, 0});
        box(block);
        body(block, true);
        step(50);
        return block;
    }
};

// A lift carries a crate up and stops: from then on the crate sits still on it. Were the
// lift to keep the speed of its last move while it stands, it would keep throwing the crate.
TEST_F(StandingMovers, StopsPushingWhenItStops) {
    SceneObject* lift = object("Lift", {0, 1, 0});
    box(lift, {2, 0.2f, 2});
    body(lift, true);
    SceneObject* crate = object("Crate", {0, 1.36f, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    body(crate);
    step(50);
    for (int i = 0; i < 20; ++i) {
        lift->transform().translate({0, 0.04f, 0}, true);  // 2 units/s
        step();
    }
    step(50);  // the crate flies on a little, and lands
    const float top = lift->transform().position().y + 0.1f + 0.25f;
    float highest = 0, lowest = 100;
    for (int i = 0; i < 100; ++i) {
        step();
        highest = std::max(highest, crate->transform().position().y);
        lowest = std::min(lowest, crate->transform().position().y);
    }
    EXPECT_NEAR(highest, top, 0.03f) << "the standing lift still lifts";
    EXPECT_NEAR(lowest, top, 0.03f);
}

TEST_F(StandingMovers, WhatFallsOnItLands) {
    ground();
    SceneObject* block = standingBlock(0);
    SceneObject* crate = object("Crate", {0, 3, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    body(crate);
    step(150);
    EXPECT_NEAR(crate->transform().position().y, 1.25f, 0.05f) << "rests on the block's top at 1";
    EXPECT_EQ(block->transform().position(), glm::vec3(0, 0.5f, 0));
}

// A move of the standing block in the step it happens: by a step's walk or by a teleport,
// Bullet has its new place before that step.
struct MoveCase {
    const char* name;
    glm::vec3 to;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class StandingMoverMoves : public StandingMovers, public testing::WithParamInterface<MoveCase> {};

TEST_P(StandingMoverMoves, CountsAtOnce) {
    const MoveCase& c = GetParam();
    ground();
    SceneObject* block = standingBlock(0);
    block->transform().setPosition(c.to);
    step();
    // A ray down onto where it went finds it, and not where it stood.
    auto there = plat::Physics::raycast(c.to + glm::vec3(0, 5, 0), {0, -1, 0}, 10);
    ASSERT_TRUE(there.has_value());
    EXPECT_EQ(&there->collider->sceneObject(), block);
    EXPECT_NEAR(there->point.y, c.to.y + 0.5f, 1e-3f);
    auto before = plat::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(before.has_value());
    EXPECT_NE(&before->collider->sceneObject(), block);
    // And what then falls onto its new place lands on it.
    SceneObject* crate = object("Crate", c.to + glm::vec3(0, 3, 0));
    box(crate, {0.5f, 0.5f, 0.5f});
    body(crate);
    step(150);
    EXPECT_NEAR(crate->transform().position().y, c.to.y + 0.75f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Moves, StandingMoverMoves,
                         testing::Values(MoveCase{"AStep", {1.1f, 0.5f, 0}}, MoveCase{"ATeleport", {9, 0.5f, 4}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StandingMovers, ATriggerMovedOverItMeetsIt) {
    ground();
    SceneObject* block = standingBlock(0);
    log(block, "block");
    // Clear of the ground, level with the block's top half.
    SceneObject* zone = object("Zone", {-5, 0.75f, 0});
    box(zone, {1, 0.5f, 1}, true);
    body(zone, true, false);
    log(zone, "zone");
    step(5);
    take();
    auto has = [](const std::vector<std::string>& lines, const char* line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    std::vector<std::string> got;
    for (int i = 0; i < 30 && !has(got, "zone.enter Block"); ++i) {
        zone->transform().translate({0.25f, 0, 0}, true);
        step();
        got = take();
    }
    EXPECT_TRUE(has(got, "zone.enter Block")) << "the zone passed over the standing block unseen";
    EXPECT_TRUE(has(got, "block.enter Zone"));
    // Standing together, they stay in touch.
    step(10);
    const std::vector<std::string> after = take();
    EXPECT_TRUE(has(after, "zone.stay Block"));
    EXPECT_FALSE(has(after, "zone.exit Block"));
}

}  // namespace
