/*
 * Drives an arrow guide frame by frame in a small world and checks which target it picks, when its
 * arrow shows and how the arrow turns, then checks the curve helper on its own. A test places
 * enemies, calls build for the exit, player and arrow, and runs frames; the guide takes its list
 * of enemies when it starts, so they must exist before the first frame. Health changes, moves and
 * removals afterwards drive it from one target to the next. Its private state is read by object
 * path.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>

#include "core/CharacterState.h"
#include "levels/ArrowGuide.h"
#include "levels/BesselPath.h"
#include "levels/Transpoint.h"
#include "levels/TranspointOne.h"
#include "platform/world/Api.h"
#include "platform/world/ObjectPath.h"
#include "platform/time/Time.h"

namespace {

constexpr float kDt = 1.f / 60;

// A guide on a player (its own stats on a child, left out of the list), an arrow model
// under it, an exit and enemies placed by each test.
struct GuideWorld : testing::Test {
    plat::World world;
    plat::SceneObject* player = nullptr;
    plat::SceneObject* arrow = nullptr;
    plat::SceneObject* exit = nullptr;
    ArrowGuide* guide = nullptr;

    // The time scale is static and one test sets it to zero, so every test begins by putting it
    // back to normal.
    GuideWorld() { plat::Time::setTimeScale(1); }

    static std::shared_ptr<CharacterState_SO> record(float hp) {
        auto r = std::make_shared<CharacterState_SO>();
        r->maxHp = r->hp = hp;
        return r;
    }

    // Each enemy gets a record of its own, so killing one leaves the others alive. A health of 0
    // makes an enemy that is dead from the start.
    CharacterState* enemy(glm::vec3 at, float hp = 10) {
        plat::SceneObject* e = world.createObject("Ninja");  // renamed by tests that need it
        e->transform().setPosition(at);
        auto* c = e->addComponent<CharacterState>();
        c->characterStateSo_Temp = record(hp);
        return c;
    }

    // Creates no frame of its own, so a test can still add enemies after it. The arrow is assigned
    // here because the guide needs it from its first frame.
    void build(glm::vec3 playerAt, glm::vec3 exitAt = {0, 0, 20}, bool withExit = true, bool finalExit = false) {
        if (withExit) {
            exit = world.createObject("Exit");
            exit->transform().setPosition(exitAt);
            if (finalExit) exit->addComponent<TranspointOne>();
            else exit->addComponent<Transpoint>();
        }
        player = world.createObject("Player");
        player->transform().setPosition(playerAt);
        world.createObject("Stats", &player->transform())->addComponent<CharacterState>()->characterStateSo_Temp =
            record(100);
        arrow = world.createObject("Arrow", &player->transform());
        guide = player->addComponent<ArrowGuide>();
        guide->arrowTran = &arrow->transform();
    }

    // The guide's private target and state, read the way tools read them.
    plat::Value field(const char* name) {
        // The path names the object "Player", so renaming the player would break every read. A
        // failed read is reported as a test failure with the path's own error.
        plat::Value v;
        std::string error;
        EXPECT_TRUE(plat::ObjectPath::get(world, std::string("/Player:ArrowGuide.") + name, v, error)) << error;
        return v;
    }
    // The target's object name ("none" without one).
    std::string targetName() {
        // A reference prints as the object's name, a colon and more. Without a colon the whole
        // text is kept, which is how "none" comes through.
        const std::string text = plat::toText(field("Target"));
        return text.substr(0, text.find(':'));
    }
    bool open() { return field("_isOpen").as<bool>(); }

    void frame() { world.frame(kDt); }
    void frames(int n) {
        while (n-- > 0) frame();
    }
    // The arrow model points along its local +z, so rotating that axis gives the direction it
    // shows.
    glm::vec3 arrowForward() { return arrow->transform().rotation() * glm::vec3(0, 0, 1); }
};

TEST_F(GuideWorld, StartingNearTheExitPointsAtTheNearestLivingEnemyAtOnce) {
    enemy({10, 0, 0})->sceneObject().name = "Far";
    enemy({-3, 0, 18})->sceneObject().name = "Near";
    // The dead enemy stands exactly where the player does. It would win on distance alone, so the
    // test fails if health is ignored.
    enemy({0, 0, 19}, 0)->sceneObject().name = "Dead";
    // One unit from the exit at z = 20, the guide opens at once. "Near" is about 3.2 units away
    // and "Far" about 21.5.
    build({0, 0, 19});
    frame();
    EXPECT_TRUE(open());
    EXPECT_EQ(targetName(), "Near");
    EXPECT_TRUE(arrow->activeLocally());
}

TEST_F(GuideWorld, FarFromTheExitItStaysIdleUntilEveryEnemyIsDeadThenPointsAtTheExit) {
    CharacterState* a = enemy({5, 0, 0});
    CharacterState* b = enemy({-5, 0, 0});
    build({0, 0, 0});
    // The arrow starts hidden so that any showing later is the guide's doing.
    arrow->setActive(false);
    frames(30);
    EXPECT_FALSE(open());
    EXPECT_EQ(targetName(), "none");
    EXPECT_FALSE(arrow->activeLocally()) << "nothing is shown while idle";
    a->setHp(0);
    frames(2);
    EXPECT_FALSE(open()) << "one enemy still lives";
    // Health below zero counts as dead just as zero does.
    b->setHp(-1);
    frames(2);
    EXPECT_TRUE(open());
    EXPECT_EQ(targetName(), "Exit");
    // Turning takes time, so two seconds pass before the direction is compared. A dot product of 1
    // means the two directions agree.
    frames(120);
    EXPECT_TRUE(arrow->activeLocally());
    EXPECT_NEAR(glm::dot(arrowForward(), glm::vec3(0, 0, 1)), 1, 1e-3) << "turned towards the exit";
}

// The last level's exit is the final one: the guide leads there too, or it never appears in
// that level.
TEST_F(GuideWorld, TheFinalExitIsATargetToo) {
    CharacterState* a = enemy({5, 0, 0});
    build({0, 0, 0}, {0, 0, 20}, true, true);
    frames(2);
    EXPECT_FALSE(open());
    a->setHp(0);
    frames(2);
    EXPECT_TRUE(open());
    EXPECT_EQ(targetName(), "Exit");
    frames(120);
    EXPECT_TRUE(arrow->activeLocally());
    EXPECT_NEAR(glm::dot(arrowForward(), glm::vec3(0, 0, 1)), 1, 1e-3) << "turned towards the final exit";
}

TEST_F(GuideWorld, TheArrowHidesWithinTwoUnitsOfItsTargetAndShowsAgainFartherAway) {
    build({0, 0, 0}, {0, 0, 1.5f});  // opens at once; no enemy: the exit is the target
    frame();
    ASSERT_EQ(targetName(), "Exit");
    EXPECT_FALSE(arrow->activeLocally()) << "1.5 units horizontally: hidden";
    exit->transform().setPosition({0, 5, 2.5f});  // height does not count
    frame();
    EXPECT_TRUE(arrow->activeLocally());
}

TEST_F(GuideWorld, TheTargetHoldsUntilItDiesThenTheNearestLivingOneOfThatMomentThenTheExit) {
    CharacterState* first = enemy({0, 0, 10});
    first->sceneObject().name = "First";
    build({0, 0, 19});
    frame();
    ASSERT_EQ(targetName(), "First");
    CharacterState* closer = enemy({0, 0, 17});
    closer->sceneObject().name = "Closer";
    CharacterState* other = enemy({8, 0, 8});
    other->sceneObject().name = "Other";
    // "Closer" is 2 units from the player and "First" is 9, so a guide that searched again each
    // frame would have switched by now.
    frames(3);
    EXPECT_EQ(targetName(), "First") << "newcomers never enter the list, and a live target holds";
    first->setHp(0);
    frame();
    EXPECT_EQ(targetName(), "Exit") << "only enemies of the start are followed";
}

TEST_F(GuideWorld, ADeadTargetHandsOverToTheNearestLivingEnemy) {
    CharacterState* a = enemy({0, 0, 15});
    a->sceneObject().name = "A";
    CharacterState* b = enemy({6, 0, 19});
    b->sceneObject().name = "B";
    CharacterState* c = enemy({-9, 0, 19});
    c->sceneObject().name = "C";
    // From here A is 4 units away, B is 6 and C is 9, so the deaths below must walk through them
    // in that order.
    build({0, 0, 19});
    frame();
    ASSERT_EQ(targetName(), "A");
    a->setHp(0);
    frame();
    EXPECT_EQ(targetName(), "B");
    b->setHp(0);
    frame();
    EXPECT_EQ(targetName(), "C");
    c->setHp(0);
    frame();
    EXPECT_EQ(targetName(), "Exit");
}

TEST_F(GuideWorld, EnemiesAThousandUnitsAwayAreNeverChosen) {
    // The player stands at z = 19, so this enemy is exactly 1000 units away, and that distance is
    // already too far.
    enemy({0, 0, 1019});
    build({0, 0, 19});
    frame();
    EXPECT_EQ(targetName(), "Exit");
}

TEST_F(GuideWorld, ARemovedTargetSkipsTheGuidingWork) {
    CharacterState* a = enemy({0, 0, 17});
    a->sceneObject().name = "A";
    enemy({6, 0, 19});
    build({0, 0, 19});
    frame();
    ASSERT_EQ(targetName(), "A");
    // Removal differs from death: a dead target makes the guide search again, a removed one does
    // not, even though a living enemy stands 6 units away.
    plat::destroy(&a->sceneObject());
    frames(3);
    EXPECT_EQ(targetName(), "none") << "no new search while the target is gone";
}

TEST_F(GuideWorld, WithoutAnExitNothingIsShown) {
    build({0, 0, 0}, {}, false);
    arrow->setActive(false);
    frames(5);
    EXPECT_TRUE(open()) << "no enemy: guiding to the exit, which is not there";
    EXPECT_EQ(targetName(), "none");
    EXPECT_FALSE(arrow->activeLocally());
}

TEST_F(GuideWorld, TurningStandsStillAtTimeScaleZero) {
    build({0, 0, 0}, {10, 0, 0});
    // Added after build but before the first frame. Being dead it is no target, which leaves the
    // exit 10 units to the side as the thing to turn towards.
    enemy({0, 0, 0}, 0);
    // One frame at normal speed starts the turn, so the arrow still has some way to go when time
    // stops.
    frame();
    plat::Time::setTimeScale(0);
    const glm::quat before = arrow->transform().rotation();
    frames(30);
    // A dot product of 1 between two unit quaternions means the same rotation.
    EXPECT_NEAR(glm::dot(before, arrow->transform().rotation()), 1, 1e-6);
    plat::Time::setTimeScale(1);
}

TEST(BesselPath, ArcOfFourPointsLeavesOutTheStartAndEndsAtTheEnd) {
    // The four points are taken at t = 0.25, 0.5, 0.75 and 1 around the control point (2, 2, 0).
    // At 0.25 the height is 2 × 0.25 × 0.75 × 2 = 0.75, and the arc peaks at 1, half the height
    // asked for.
    const auto path = BesselPath::GetPath({0, 0, 0}, {4, 0, 0}, 2, 4);
    ASSERT_EQ(path.size(), 4u);
    const glm::vec3 expected[] = {{1, 0.75f, 0}, {2, 1, 0}, {3, 0.75f, 0}, {4, 0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_LT(glm::distance(path[i], expected[i]), 1e-5f) << i;
    // Asking for no points gives an empty path.
    EXPECT_TRUE(BesselPath::GetPath({0, 0, 0}, {4, 0, 0}, 2, 0).empty());
    EXPECT_EQ(BesselPath::GetBezierPoint(0.5f, {0, 0, 0}, {2, 2, 0}, {4, 0, 0}), glm::vec3(2, 1, 0));
}

}  // namespace
