#include <glm/geometric.hpp>

#include "platform/nav/NavFixture.h"

namespace {

using test::NavWorld;

// Two floors, west (x -12 … -2) and east (x 2 … 12), joined only by a bridge of area 3.
struct Bridge : NavWorld {
    Bridge() {
        floor("West", -7, 0, 10, 10);
        floor("East", 7, 0, 10, 10);
        floor("Bridge", 0, 0, 5, 3, 3);
    }
};

TEST_F(Bridge, MaskWithoutTheBridgeAreaKeepsTheAgentOffItUntilTheMaskIncludesIt) {
    auto& a = agent("Walker", {-8, 0, 0});
    a.areaMask = 7;  // areas 0 … 2
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    float eastmost = -100;
    run(6, [&] { eastmost = std::max(eastmost, a.transform().position().x); });
    EXPECT_LT(eastmost, -2.0f) << "never onto the bridge";
    EXPECT_GT(eastmost, -3.5f) << "walks as far as it may, to the bridge's end";

    a.areaMask = 15;  // the bridge is down
    EXPECT_TRUE(runUntil([&] { return flatDistance(a.transform().position(), {8, 0, 0}) < 0.2f; }, 10));
}

TEST_F(Bridge, MaskChangedBeforeTheFirstPathAppliesToIt) {
    auto& a = agent("Walker", {-8, 0, 0});
    a.areaMask = 1 << 3 | 1;
    a.setDestination({8, 0, 0});
    EXPECT_TRUE(runUntil([&] { return a.transform().position().x > 7.5f; }, 10));
}

TEST_F(Bridge, AnAgentWhoseMaskExcludesItsFloorIsOffTheMesh) {
    auto& a = agent("Walker", {-8, 0, 0});
    a.areaMask = 1 << 3;  // only the bridge, which it is not standing on
    frame();
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    EXPECT_TRUE(logged("NavAgent on \"Walker\""));
}

// Two floors with a 2-unit gap between x = -1 and x = 1, crossed only by links.
struct Gap : NavWorld {
    Gap() {
        floor("West", -6.5f, 0, 11, 10);
        floor("East", 6.5f, 0, 11, 10);
    }
};

TEST_F(Gap, AgentCrossesByTheLinkAndIsOnItOnTheWay) {
    link("Jump", {-1.2f, 0, 0}, {1.2f, 0, 0});
    auto& a = agent("Jumper", {-8, 0, 0});
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    bool sawOnLink = false;
    bool onLinkOverGap = false;
    run(10, [&] {
        if (a.onOffMeshLink()) {
            sawOnLink = true;
            if (std::abs(a.transform().position().x) < 0.5f) onLinkOverGap = true;
        }
    });
    EXPECT_TRUE(sawOnLink);
    EXPECT_TRUE(onLinkOverGap) << "on the link while over the gap";
    EXPECT_FALSE(a.onOffMeshLink());
    EXPECT_LT(flatDistance(a.transform().position(), {8, 0, 0}), 0.2f);
}

struct LinkCase {
    bool bidirectional;
    int linkArea;
    int agentMask;
    bool westToEast, eastToWest;  // which crossings succeed
};

struct LinkRules : Gap, testing::WithParamInterface<LinkCase> {};

TEST_P(LinkRules, DirectionAndAreaDecideWhoCrosses) {
    const LinkCase c = GetParam();
    link("Jump", {-1.2f, 0, 0}, {1.2f, 0, 0}, c.bidirectional, c.linkArea);
    auto& west = agent("FromWest", {-6, 0, 3});
    auto& east = agent("FromEast", {6, 0, -3});
    west.areaMask = east.areaMask = c.agentMask;
    ASSERT_TRUE(west.setDestination({6, 0, 3}));
    ASSERT_TRUE(east.setDestination({-6, 0, -3}));
    run(10);
    EXPECT_EQ(west.transform().position().x > 1, c.westToEast);
    EXPECT_EQ(east.transform().position().x < -1, c.eastToWest);
    EXPECT_TRUE(west.transform().position().x < -1 || west.transform().position().x > 1) << "never left over the gap";
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkRules, testing::Values(
    LinkCase{true, 0, -1, true, true},        // both ways
    LinkCase{false, 0, -1, true, false},      // only from start to end
    LinkCase{true, 2, 0b011, false, false},   // the link's area is masked out
    LinkCase{true, 2, 0b111, true, true}));   // and allowed

TEST_F(Gap, WithoutALinkTheGapHolds) {
    auto& a = agent("Walker", {-8, 0, 0});
    a.setDestination({8, 0, 0});
    run(8);
    EXPECT_LT(a.transform().position().x, -0.8f);
}

TEST_F(Gap, LinkEndOffTheMeshIsReportedByName) {
    link("Broken", {-1.2f, 0, 0}, {1.2f, 0, 30});
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(logged("OffMeshLink on \"Broken\": its end is not within"));
    EXPECT_FALSE(logged("its start"));
}

}  // namespace

namespace {

// Pads 6 units apart across a 4-unit gap, the player's agent walking at 4 units/s: with the
// crowd's own timing the crossing would take 0.75 s, longer than the game's 0.5 s jump.
struct CrossCase {
    float crossSeconds;
    float expectedSeconds;  // time spent on the link
};

struct Crossing : test::NavWorld, testing::WithParamInterface<CrossCase> {};

TEST_P(Crossing, LinkTakesItsCrossSecondsWhateverTheAgentSpeed) {
    const CrossCase c = GetParam();
    floor("West", -6, 0, 8, 8);  // x -10 … -2
    floor("East", 6, 0, 8, 8);   // x 2 … 10
    link("Pads", {-2.5f, 0, 0}, {2.5f, 0, 0}).crossSeconds = c.crossSeconds;
    auto& a = agent("Player", {-3.5f, 0, 0});
    a.speed = 4;
    ASSERT_TRUE(a.setDestination({3, 0, 0}));
    int onLink = 0;
    run(3, [&] { onLink += a.onOffMeshLink(); });
    EXPECT_NEAR(onLink / 60.f, c.expectedSeconds, 0.05f);
    EXPECT_GT(a.transform().position().x, 2) << "landed on the far side";
    EXPECT_FALSE(a.onOffMeshLink());
    EXPECT_NEAR(a.speed, 4, 0) << "the agent's own speed is left alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, Crossing, testing::Values(
    CrossCase{0.35f, 0.35f},         // the default: a quick jump
    CrossCase{0.2f, 0.2f},
    CrossCase{0, 5 * 0.5f / 4}));    // the crowd's own: half the walking time

TEST_F(Gap, JumpEndsOnTheFarSideWhenTheGameManagerResetsTheAgent) {
    // As a jump pad does it: a destination across the link, and off and on 0.5 s later.
    link("Pads", {-1.2f, 0, 0}, {4.8f, 0, 0});
    auto& a = agent("Player", {-1.6f, 0, 0});
    a.speed = 4;
    ASSERT_TRUE(a.setDestination({4.8f, 0, 0}));
    run(0.5f);
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_GT(a.transform().position().x, 4) << "landed at the link's far end before the reset";
}

}  // namespace

namespace {

// Seventeen 2-unit strips side by side along x (x 0 … 34), strip k of area k, and a last
// one of area 0 again (x 34 … 36) that every mask may use, but only by crossing the others.
struct Strips : test::NavWorld {
    Strips() {
        for (int k = 0; k < 18; ++k) floor("Strip" + std::to_string(k), 2 * k + 1, 0, 2, 10, k % 17);
    }
};

TEST_F(Strips, MasksKeepWorkingWhenMoreThanTheCrowdsSixteenFiltersComeAndGo) {
    // A first mask that allows strip 2 takes a filter before the keeper's and goes: its
    // slot is reclaimed below and the keeper's mask moves into it.
    auto& first = agent("First", {1, 0, 3});
    first.areaMask = 0b101;
    frame();
    auto& keeper = agent("Keeper", {1, 0, 0});
    keeper.areaMask = 0b11;  // strips 0 and 1
    ASSERT_TRUE(keeper.setDestination({35, 0, 0}));
    frame();
    world.destroy(&first.sceneObject());
    // Fifteen more masks, one after another, each agent gone before the next comes.
    for (int k = 3; k < 17; ++k) {
        auto& visitor = agent("Visitor", {1, 0, 3});
        visitor.areaMask = 1 | 1 << k;
        frame();
        world.destroy(&visitor.sceneObject());
        frame();
    }
    auto& last = agent("Last", {1, 0, -3});
    last.areaMask = 0b111;  // strips 0 … 2
    ASSERT_TRUE(last.setDestination({35, 0, -3}));
    float keeperMost = 0, lastMost = 0;
    run(8, [&] {
        keeperMost = std::max(keeperMost, keeper.transform().position().x);
        lastMost = std::max(lastMost, last.transform().position().x);
    });
    EXPECT_GT(keeperMost, 3) << "walks to the end of strip 1";
    EXPECT_LT(keeperMost, 4.2f) << "and not onto strip 2";
    EXPECT_GT(lastMost, 5);
    EXPECT_LT(lastMost, 6.2f) << "the newest mask stops at strip 3";
    EXPECT_FALSE(logged("more than 16 different area masks"));
}

}  // namespace
