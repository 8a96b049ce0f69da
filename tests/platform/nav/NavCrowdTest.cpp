#include <glm/geometric.hpp>

#include "platform/nav/NavFixture.h"

namespace {

using test::NavWorld;

struct Crowd : NavWorld {};

// More agents than the crowd first makes room for, each sent to its own point on the far
// side of a central block: every one ends at its own point, round the block, on the floor.
TEST_F(Crowd, ManyAgentsEachReachTheirOwnDestination) {
    floor("Floor", 0, 0, 60, 60);
    wall("Block", 0, 0, 6, 6);
    std::vector<plat::NavAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 100; ++i) {
        const int col = i % 10, row = i / 10;
        agents.push_back(&agent("Agent" + std::to_string(i), {-28 + col * 1.2f, 0, -28 + row * 1.2f}));
        // Spread out, and mirrored through the block: wide enough gaps to walk between
        // those that have arrived.
        goals.push_back({27.5f - col * 2.5f, 0, 27.5f - row * 2.5f});
    }
    frame();
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->setDestination(goals[i]));
    run(40, [&] {
        for (auto* a : agents) {
            const glm::vec3 p = a->transform().position();
            ASSERT_FALSE(std::abs(p.x) < 3 && std::abs(p.z) < 3) << a->sceneObject().name << " inside the block";
            ASSERT_LE(std::max(std::abs(p.x), std::abs(p.z)), 30) << a->sceneObject().name << " off the floor";
        }
    });
    for (size_t i = 0; i < agents.size(); ++i) {
        // Within half a unit: others passing by may nudge it a little off its spot.
        EXPECT_LT(flatDistance(agents[i]->transform().position(), goals[i]), 0.5f) << agents[i]->sceneObject().name;
    }
}

// Chasers with a stopping distance close in on one moving point and stand round it; the
// crowd keeps them apart.
TEST_F(Crowd, ChasersSurroundAMovingTargetWithoutMerging) {
    floor("Floor", 0, 0, 40, 40);
    std::vector<plat::NavAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        auto& a = agent("Chaser" + std::to_string(i), {-15.f + (i % 6) * 1.5f, 0, -15.f + (i / 6) * 1.5f});
        a.stoppingDistance = 1.5f;
        agents.push_back(&a);
    }
    glm::vec3 target{10, 0, 10};
    run(15, [&] {
        target.x = 10 + 2 * std::sin(world.clock().gameSeconds * 0.5f);
        for (auto* a : agents) a->setDestination(target);
    });
    for (size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 p = agents[i]->transform().position();
        EXPECT_LT(flatDistance(p, target), 6) << agents[i]->sceneObject().name;
        for (size_t j = i + 1; j < agents.size(); ++j) {
            EXPECT_GT(flatDistance(p, agents[j]->transform().position()), 0.3f)
                << agents[i]->sceneObject().name << " and " << agents[j]->sceneObject().name << " in one place";
        }
    }
}

TEST_F(Crowd, AgentsComeAndGoWhileOthersKeepTheirPaths) {
    floor("Floor", 0, 0, 30, 30);
    auto& keeper = agent("Keeper", {-10, 0, 0});
    ASSERT_TRUE(keeper.setDestination({10, 0, 0}));
    std::vector<plat::SceneObject*> temps;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 40; ++i) temps.push_back(&agent("Temp", {-10.f + i * 0.5f, 0, 10}).sceneObject());
        run(0.2f);
        for (auto* o : temps) world.destroy(o);
        temps.clear();
        run(0.2f);
    }
    EXPECT_TRUE(keeper.hasPath());
    EXPECT_TRUE(runUntil([&] { return keeper.transform().position().x > 9.8f; }, 8));
}

TEST_F(Crowd, WiderAgentJoiningLaterStillSteersAndArrives) {
    floor("Floor", 0, 0, 30, 30);
    auto& small = agent("Small", {-10, 0, 2});
    frame();
    auto& big = agent("Boss", {-10, 0, -2});
    big.radius = 1.6f;
    big.setEnabled(false);
    big.setEnabled(true);
    ASSERT_TRUE(big.isOnNavMesh());
    ASSERT_TRUE(small.isOnNavMesh());
    big.setDestination({10, 0, -2});
    small.setDestination({10, 0, 2});
    run(8);
    EXPECT_NEAR(big.transform().position().x, 10, 0.2f);
    EXPECT_NEAR(small.transform().position().x, 10, 0.2f);
}

}  // namespace
