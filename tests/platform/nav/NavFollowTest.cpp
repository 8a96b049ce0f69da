#include <algorithm>
#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "platform/nav/NavFixture.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

using test::NavWorld;

// A 10 × 10 floor (x, z in -5 … 5) with a wall block at x 2 … 3, z -5 … 5 inside it.
struct Follow : NavWorld {
    Follow() {
        floor("Floor", 0, 0, 10, 10);
        wall("Wall", 2.5f, 0, 1, 10);
    }
    // Walkable x ends at the wall face less the agents' radius.
    static constexpr float kWallStop = 2 - 0.4f;
};

struct PushCase {
    const char* what;
    glm::vec3 from, to;
    glm::vec3 expected;  // where the agent ends
    float tolerance;
};

struct Pushes : Follow, testing::WithParamInterface<PushCase> {};

// Game code moving the transform, and the physics layer calling move(), give the same result.
TEST_P(Pushes, TransformMovedByGameCodeIsSlidAlongTheMesh) {
    const PushCase c = GetParam();
    auto& a = agent("Walker", c.from);
    frame();
    const glm::vec3 step = (c.to - c.from) / 20.f;
    for (int i = 0; i < 20; ++i) {
        a.transform().setPosition(a.transform().position() + step);
        frame();
    }
    EXPECT_NEAR(a.transform().position().x, c.expected.x, c.tolerance) << c.what;
    EXPECT_NEAR(a.transform().position().z, c.expected.z, c.tolerance) << c.what;
    EXPECT_NEAR(a.transform().position().y, 0, 0.01f) << c.what << ": on the surface";
    EXPECT_FALSE(a.hasPath());
}

TEST_P(Pushes, MoveSlidesTheSameWay) {
    const PushCase c = GetParam();
    auto& a = agent("Walker", c.from);
    frame();
    const glm::vec3 step = (c.to - c.from) / 20.f;
    for (int i = 0; i < 20; ++i) a.move(step);
    EXPECT_NEAR(a.transform().position().x, c.expected.x, c.tolerance) << c.what;
    EXPECT_NEAR(a.transform().position().z, c.expected.z, c.tolerance) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Pushes, testing::Values(
    PushCase{"open floor: followed exactly", {-3, 0, -3}, {0, 0, 2}, {0, 0, 2}, 0.01f},
    PushCase{"into the wall: held at its face", {0, 0, 0}, {4, 0, 0}, {Follow::kWallStop, 0, 0}, 0.15f},
    PushCase{"slantwise at the wall: slides along it", {0, 0, -2}, {4, 0, 2}, {Follow::kWallStop, 0, 2}, 0.15f},
    PushCase{"over the floor's edge: held at the edge", {-3, 0, 0}, {-9, 0, 0}, {-5 + 0.4f, 0, 0}, 0.25f}));

TEST_F(Follow, DisablingDropsThePathAndEnablingSnapsToTheMesh) {
    auto& a = agent("Walker", {-3, 0, -3});
    ASSERT_TRUE(a.setDestination({-3, 0, 3}));
    run(0.5f);
    ASSERT_TRUE(a.hasPath());
    a.setEnabled(false);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.isOnNavMesh());
    const glm::vec3 at = a.transform().position();
    run(0.5f);
    EXPECT_EQ(a.transform().position(), at) << "a disabled agent does not move";

    a.transform().setPosition({-3.5f, 1.2f, at.z});  // lifted and nudged while off, as a jump leaves it
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().y, 0, 0.01f) << "snapped down onto the floor at once";
    EXPECT_NEAR(a.transform().position().x, -3.5f, 0.01f);
    EXPECT_FALSE(a.hasPath()) << "the old path is gone";
    run(1);
    EXPECT_NEAR(a.transform().position().z, at.z, 0.05f);
}

TEST_F(Follow, JumpTimerOfTheGameManagerEndsTheJumpPath) {
    auto* gm = world.createObject("GameManager")->addComponent<GameManager>();
    auto* player = world.createObject("Player");
    player->transform().setPosition({-4, 0, -4});
    auto& a = *player->addComponent<plat::NavAgent>();
    player->addComponent<JoyStickDemoCharacterController>();
    frame();
    ASSERT_EQ(JoyStickDemoCharacterController::Registered()->nav.get(), &a);
    gm->JumpBool = false;  // as a jump pad does when it launches the player
    ASSERT_TRUE(a.setDestination({-4, 0, 4}));
    run(0.5f);
    EXPECT_TRUE(gm->JumpBool);
    EXPECT_FALSE(a.hasPath());
    const float z = a.transform().position().z;
    EXPECT_GT(z, -3.5f) << "it was on its way";
    run(1);
    EXPECT_NEAR(a.transform().position().z, z, 0.01f) << "off and on again: back in the crowd at rest";
    EXPECT_TRUE(a.enabled());
}

// Switched on again over a gap or past an edge (a jump cut short, a push), a character is
// never left loose where nothing holds it: within a few units of the mesh it is put back at
// the mesh's nearest point, with one line naming it and both places.
TEST_F(Follow, AgentSwitchedOnJustOffTheMeshIsPutBackAtItsNearestPoint) {
    auto& a = agent("Jumper", {-3, 0, 0});
    frame();
    ASSERT_TRUE(a.isOnNavMesh());
    a.setEnabled(false);
    a.transform().setPosition({-7, 0, 1});  // two units past the floor's edge at x -5
    plat::Log::clearRecent();
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().x, -5 + 0.4f, 0.25f) << "at the edge, less its radius (and a cell)";
    EXPECT_NEAR(a.transform().position().z, 1, 0.05f);
    EXPECT_TRUE(logged("NavAgent on \"Jumper\" at (-7, 0, 1) was off the navigation mesh; put back at"));
    const auto& lines = plat::Log::recent();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("NavAgent on") != std::string::npos; }),
              1);
    a.transform().setPosition(a.transform().position() + glm::vec3(-1, 0, 0));  // walked at the edge
    frame();
    EXPECT_NEAR(a.transform().position().x, -5 + 0.4f, 0.25f) << "held there from then on";
}

TEST_F(Follow, AgentCreatedOffTheMeshStaysPutReportsNoPathAndJoinsWhenMovedOn) {
    auto& a = agent("Lost", {30, 0, 30});
    frame();
    EXPECT_TRUE(logged("NavAgent on \"Lost\" at (30, 0, 30) is not on the navigation mesh"));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0);
    run(0.5f);
    EXPECT_EQ(a.transform().position(), glm::vec3(30, 0, 30));
    a.move({1, 0, 0});
    EXPECT_EQ(a.transform().position(), glm::vec3(31, 0, 30)) << "off the mesh nothing holds it";

    plat::Log::clearRecent();
    a.transform().setPosition({-4, 0, 0});
    frame();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({-4, 0, 3}));
    EXPECT_FALSE(logged("NavAgent on")) << "one line per time it is found off the mesh";
}

TEST_F(Follow, WarpMovesOntoTheMeshAndDropsThePath) {
    auto& a = agent("Walker", {-4, 0, 0});
    a.setDestination({-4, 0, 4});
    frame();
    EXPECT_TRUE(a.warp({4, 0, 0}));  // beyond the wall
    EXPECT_FALSE(a.hasPath());
    EXPECT_NEAR(a.transform().position().x, 4, 0.01f);
    EXPECT_FALSE(a.warp({40, 0, 0}));
}

}  // namespace
