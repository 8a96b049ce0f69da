/*
 * Sets single agents walking over flat floors in a small world and checks where they end up, how
 * fast they move, which way they face and how much path they have left. A test lays a floor, adds
 * an agent, tunes its limits, gives it a destination and lets frames pass before it reads the
 * agent back. Only the wall walk calls for a bake itself; elsewhere setDestination has to succeed
 * without one. Callbacks handed to the run helpers either watch the walk or set the destination
 * again as it goes on.
 */
#include <glm/geometric.hpp>

#include "platform/nav/NavFixture.h"

namespace {

using test::NavWorld;

struct Paths : NavWorld {};

struct RoundTheWall : NavWorld, testing::WithParamInterface<bool> {};

// A 20 × 20 floor split by a wall along x = 0 from z = -10 to z = 6: the only way from the
// west half to the east half is round the wall's north end. Both region splits of the bake.
TEST_P(RoundTheWall, AgentWalksRoundAnObstacleAndNeverThroughIt) {
    nav.settings.monotoneRegions = GetParam();
    floor("Floor", 0, 0, 20, 20);
    // Centred on z = -2 with a depth of 16, it spans -2 - 8 = -10 to -2 + 8 = 6. The floor ends at
    // z = 10, which leaves a passage 4 wide.
    wall("Wall", 0, -2, 1, 16);
    auto& a = agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(nav.bake());
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({5, 0, -5}));
    float northmost = -10;
    // The condition doubles as a probe: it records and checks the position each time it is asked,
    // so a shortcut through the wall shows up even if the agent arrives.
    const bool arrived = runUntil(
        [&] {
            const glm::vec3 p = a.transform().position();
            northmost = std::max(northmost, p.z);
            // Half the wall's thickness of 1 plus 0.35 of clearance keeps the agent's centre at
            // least 0.85 from x = 0. Past z = 6 the wall has ended and crossing is allowed.
            EXPECT_FALSE(std::abs(p.x) < 0.5f + 0.35f && p.z < 6) << "inside the wall at " << p.x << ", " << p.z;
            return !a.pathPending() && flatDistance(p, {5, 0, -5}) < 0.2f;
        },
        20);
    EXPECT_TRUE(arrived) << "ended at " << a.transform().position().x << ", " << a.transform().position().z;
    EXPECT_GT(northmost, 6) << "the path goes round the north end of the wall";
}

INSTANTIATE_TEST_SUITE_P(Regions, RoundTheWall, testing::Values(false, true));

TEST_F(Paths, RemainingDistanceFollowsThePathNotTheStraightLine) {
    floor("Floor", 0, 0, 20, 20);
    wall("Wall", 0, -2, 1, 16);
    auto& a = agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(a.setDestination({5, 0, -5}));
    // Frames pass before the distance is read, since a path can still be pending after
    // setDestination. The little walked meanwhile is well within the bounds below.
    frame();
    frame();
    // Round the wall's end at z ≈ 6.4: about 2 × √(5² + 11.4²) ≈ 24.9 against 10 straight.
    EXPECT_GT(a.remainingDistance(), 20);
    EXPECT_LT(a.remainingDistance(), 30);
}

}  // namespace

namespace {

struct StopCase {
    float stoppingDistance;
    bool destinationEveryFrame;  // as a chaser sets it
};

struct Stopping : NavWorld, testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, AgentStopsWithinStoppingDistanceAndStaysStopped) {
    const StopCase c = GetParam();
    floor("Floor", 0, 0, 30, 30);
    auto& a = agent("Walker", {-10, 0, 0});
    a.stoppingDistance = c.stoppingDistance;
    const glm::vec3 goal{8, 0, 0};
    ASSERT_TRUE(a.setDestination(goal));
    // Does nothing unless the case asks for it, so the other cases walk on the single
    // setDestination above.
    auto each = [&] {
        if (c.destinationEveryFrame) a.setDestination(goal);
    };
    // The goal is 18 units away, so with no stopping distance the agent must average at least 2.25
    // units/s to be there in time.
    run(8, each);
    const glm::vec3 p = a.transform().position();
    EXPECT_LE(flatDistance(p, goal), c.stoppingDistance + 0.1f);
    // With a stopping distance of 1.5 the two bounds allow 1.2 to 1.6 from the goal.
    EXPECT_GE(flatDistance(p, goal), c.stoppingDistance - 0.3f) << "brakes to rest at the stopping distance";
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_TRUE(a.hasPath()) << "arriving keeps the destination";
    run(2, each);
    EXPECT_NEAR(a.transform().position().x, p.x, 1e-3f) << "it stays where it stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, Stopping, testing::Values(
    StopCase{0, false},    // walks right up to the goal
    StopCase{1.5f, false}, // stops short, then holds
    StopCase{3, true}));   // a destination set every frame does not restart the walk

TEST_F(Paths, StoppedAgentResumesWhenTheDestinationMovesAway) {
    floor("Floor", 0, 0, 30, 30);
    auto& a = agent("Chaser", {-10, 0, 0});
    a.stoppingDistance = 2;
    glm::vec3 goal{0, 0, 0};
    // The callback holds goal by reference, so the change below reaches it. The agent first rests
    // near x = -2, then near x = 8.
    run(5, [&] { a.setDestination(goal); });
    EXPECT_NEAR(flatDistance(a.transform().position(), goal), 2, 0.3f);
    goal = {10, 0, 0};
    run(6, [&] { a.setDestination(goal); });
    EXPECT_NEAR(flatDistance(a.transform().position(), goal), 2, 0.3f);
    EXPECT_GT(a.transform().position().x, 6);
}

TEST_F(Paths, SpeedZeroAndIsStoppedHoldTheAgentOnItsPath) {
    floor("Floor", 0, 0, 30, 30);
    auto& a = agent("Walker", {-10, 0, 0});
    a.acceleration = 1000;  // stops at once, so positions compare exactly
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    run(1);
    const float x0 = a.transform().position().x;
    EXPECT_GT(x0, -8);
    a.speed = 0;
    run(1);
    const float x1 = a.transform().position().x;
    EXPECT_LT(x1 - x0, 0.1f);
    // Speed is restored and isStopped set with no frame between them, so the next second shows
    // isStopped holding the agent by itself.
    a.speed = 3.5f;
    a.isStopped = true;
    run(1);
    EXPECT_LT(a.transform().position().x - x1, 0.1f);
    EXPECT_TRUE(a.hasPath());
    // No new destination is given: the walk must go on along the path kept through both holds.
    a.isStopped = false;
    run(8);
    EXPECT_NEAR(a.transform().position().x, 10, 0.2f);
}

TEST_F(Paths, SpeedAndAccelerationLimitTheWalk) {
    floor("Floor", 0, 0, 40, 40);
    auto& a = agent("Walker", {-15, 0, 0});
    a.speed = 2;
    a.acceleration = 4;
    ASSERT_TRUE(a.setDestination({15, 0, 0}));
    run(0.25f);
    EXPECT_LT(glm::length(a.velocity()), 1.1f) << "0.25 s at 4 units/s² gives at most 1 unit/s";
    run(2);
    EXPECT_NEAR(glm::length(a.velocity()), 2, 0.05f);
    run(2);
    // The runs add up to 0.25 + 2 + 2 = 4.25 s, so even at full speed from the start it could
    // cover only 8.5 units, to x = -6.5.
    EXPECT_LE(a.transform().position().x, -15 + 2 * 4.25f + 0.05f);
}

TEST_F(Paths, AgentTurnsTowardItsTravelAtAngularSpeed) {
    floor("Floor", 0, 0, 30, 30);
    auto& a = agent("Walker", {0, 0, 0});
    a.angularSpeed = 90;
    a.acceleration = 1000;
    ASSERT_TRUE(a.setDestination({10, 0, 0}));  // east, a quarter turn from facing +z
    run(0.5f);
    const glm::vec3 f = a.transform().forward();
    // With x as the first argument the angle is measured from +z toward +x: 0 at the start, 90
    // when facing east.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45, 4) << "half a second at 90 degrees/s";
    // At 90 degrees/s the 1.5 s in all would allow 135 degrees, so this also checks that the turn
    // ends at east and does not overshoot.
    run(1);
    EXPECT_NEAR(a.transform().forward().x, 1, 1e-3f);
}

}  // namespace
