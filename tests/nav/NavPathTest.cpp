#include <glm/geometric.hpp>

#include "nav/NavFixture.h"

namespace {

using test::NavWorld;

struct Paths : NavWorld {};

// A 20 × 20 floor split by a wall along x = 0 from z = -10 to z = 6: the only way from the
// west half to the east half is round the wall's north end.
TEST_F(Paths, AgentWalksRoundAnObstacleAndNeverThroughIt) {
    floor("Floor", 0, 0, 20, 20);
    wall("Wall", 0, -2, 1, 16);
    auto& a = agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(nav.bake());
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({5, 0, -5}));
    float northmost = -10;
    const bool arrived = runUntil(
        [&] {
            const glm::vec3 p = a.transform().position();
            northmost = std::max(northmost, p.z);
            EXPECT_FALSE(std::abs(p.x) < 0.5f + 0.35f && p.z < 6) << "inside the wall at " << p.x << ", " << p.z;
            return !a.pathPending() && flatDistance(p, {5, 0, -5}) < 0.2f;
        },
        20);
    EXPECT_TRUE(arrived) << "ended at " << a.transform().position().x << ", " << a.transform().position().z;
    EXPECT_GT(northmost, 6) << "the path goes round the north end of the wall";
}

TEST_F(Paths, RemainingDistanceFollowsThePathNotTheStraightLine) {
    floor("Floor", 0, 0, 20, 20);
    wall("Wall", 0, -2, 1, 16);
    auto& a = agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(a.setDestination({5, 0, -5}));
    frame();
    frame();
    // Round the wall's end at z ≈ 6.4: about 2 × √(5² + 11.4²) ≈ 24.9 against 10 straight.
    EXPECT_GT(a.remainingDistance(), 20);
    EXPECT_LT(a.remainingDistance(), 30);
}

}  // namespace
