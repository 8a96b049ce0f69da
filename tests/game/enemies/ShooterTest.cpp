/*
 * Checks the two ranged enemies, Archer and ThunderMaster: how often they fire, from what
 * distance, where their shots appear and what becomes of the attack timer when the player leaves
 * or dies. Shots are not reported by the enemies; the tests find them by name among the world's
 * root objects and watch that number from frame to frame. Expected times therefore carry
 * tolerances in frames. The timer itself, attackTime, is read and set by field name where a test
 * needs it directly.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"

namespace {

using test::fieldOf;
using test::setField;

struct EnemyShooters : test::Arena, testing::Test {
    // Objects already marked for destruction are left out, so a spent shot stops counting before
    // it is gone from the world.
    int rootsNamed(const char* n) const {
        int c = 0;
        for (plat::SceneObject* r : world.roots()) c += r->name == n && !r->isDestroying();
        return c;
    }
    // Frames of kDt until `s` seconds, noting the times at which `count` goes up.
    std::vector<float> shotTimes(float s, const std::function<int()>& count) {
        std::vector<float> times;
        // Starts from the present number, so shots that already exist are not taken for new ones.
        int last = count();
        const int frames = int(std::lround(s / kDt));
        for (int i = 1; i <= frames; ++i) {
            frame();
            const int now = count();
            // Only a rise is a shot. A fall means one was removed, and last follows it down so
            // that the next rise is seen again.
            if (now > last) times.push_back(i * kDt);
            last = now;
        }
        return times;
    }
};

struct PeriodCase {
    float waitAttackTime;
    std::vector<float> shots;  // seconds after coming in range
    // Seconds from the arrow vanishing off the bow to its return: half of waitAttackTime, as in
    // 1.5 for a period of 3.
    float reload;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << "period " << c.waitAttackTime; }

// EnemyShooters already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ArcherPeriod : public EnemyShooters, public testing::WithParamInterface<PeriodCase> {};

TEST_P(ArcherPeriod, ShootsEveryPeriodInRangeAndReadiesTheNextArrowAfterHalfOfIt) {
    plat::SceneObject* e = spawn("templates/Archer.json", {0, 0, 8});
    Archer& a = *e->component<Archer>();
    // Set before the first frame, so the first period already runs with the case's value.
    a.waitAttackTime = GetParam().waitAttackTime;
    int arrowsSeen = 0;
    float hiddenAt = -1, shownAt = -1;
    std::vector<float> times;
    // Runs half a second past the last expected shot, for example 9.5 s for the period of 3, which
    // also leaves the first reload time to finish.
    const int frames = int(std::lround((GetParam().shots.back() + 0.5f) / kDt));
    for (int i = 1; i <= frames; ++i) {
        frame();
        // Arrows seen earlier have been renamed, so rootsNamed() gives just the new ones. On the
        // second shot that is 1 + 1 = 2, above the 1 seen so far.
        const int now = rootsNamed("Arrow") + arrowsSeen;
        if (now > arrowsSeen) {
            times.push_back(i * kDt);
            arrowsSeen = now;
        }
        const bool ready = a.arrowTran->sceneObject().activeLocally();
        // Negative means not seen yet. Only the first hiding and the first return after it are
        // kept, so later shots do not disturb the reload time.
        if (!ready && hiddenAt < 0) hiddenAt = i * kDt;
        if (ready && hiddenAt >= 0 && shownAt < 0) shownAt = i * kDt;
        // Arrows fly off and are removed; count each once, then let it go.
        for (plat::SceneObject* r : world.roots())
            if (r->name == "Arrow") r->name = "Flown";
    }
    // Fatal, because the loop below reads one expected time for each recorded one.
    ASSERT_EQ(times.size(), GetParam().shots.size());
    // The excess of the firing frame is dropped, so each period may run one frame long.
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], GetParam().shots[i], (i + 1.5f) * kDt);
    EXPECT_NEAR(shownAt - hiddenAt, GetParam().reload, 2 * kDt);
}

INSTANTIATE_TEST_SUITE_P(Periods, ArcherPeriod, testing::Values(
    PeriodCase{3, {3, 6, 9}, 1.5f},
    PeriodCase{4, {4, 8}, 2}));

TEST_F(EnemyShooters, ArcherLaunchesFromItsBowAlongTheBowsFacing) {
    plat::SceneObject* e = spawn("templates/Archer.json", {0, 0, 8});
    frame();
    Archer& a = *e->component<Archer>();
    // Called directly, so the arrow is examined before a frame can move it away from the bow.
    a.ThunderAttack();
    plat::SceneObject* shot = nullptr;
    for (plat::SceneObject* r : world.roots()) if (r->name == "Arrow") shot = r;
    ASSERT_TRUE(shot);
    EXPECT_NEAR(glm::distance(shot->transform().position(), a.arrowTransform->position()), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(shot->transform().forward(), a.arrowTransform->forward()), 0, 1e-4f);
    EXPECT_FALSE(a.arrowTran->sceneObject().activeLocally());
}

struct RangeCase {
    const char* kind;
    float distance;
    bool engaged;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.kind << " at " << c.distance; }

class ShooterRange : public EnemyShooters, public testing::WithParamInterface<RangeCase> {};

TEST_P(ShooterRange, EngagesAtTenAndNotBeyond) {
    const auto c = GetParam();
    plat::SceneObject* e = spawn(std::string("templates/") + c.kind + ".json", {0, 0, c.distance});
    // Turned towards +z, away from the player, so that a forward z near -1 afterwards proves the
    // enemy turned round.
    e->transform().lookAt({0, 0, 100});  // facing away
    plat::Component& k = *e->components().back();
    frame();
    frame();
    // The timer only runs while the player is in range. Comparing with engaged checks both
    // outcomes: started at 10, still zero at 10.01.
    EXPECT_EQ(fieldOf<float>(k, "attackTime") > 0, c.engaged);
    EXPECT_EQ(e->transform().forward().z < -0.99f, c.engaged) << "turned to the player";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShooterRange, testing::Values(
    RangeCase{"Archer", 10, true}, RangeCase{"Archer", 10.01f, false},
    RangeCase{"ThunderMaster", 10, true}, RangeCase{"ThunderMaster", 10.01f, false}));

TEST_F(EnemyShooters, ThunderMasterStrikesEveryTwoSecondsWhereThePlayerStands) {
    plat::SceneObject* e = spawn("templates/ThunderMaster.json", {0, 0, 6});
    // Off the enemy's axis but about 5.4 away, still in range. A strike at the origin or on the
    // enemy would miss this point.
    playerObject().transform().setPosition({2, 0, 1});
    std::vector<float> times = shotTimes(6.2f, [&] { return rootsNamed("Thunder"); });
    ASSERT_GE(times.size(), 3u);
    EXPECT_NEAR(times[0], 2, 1.5f * kDt);
    EXPECT_NEAR(times[1], 4, 2.5f * kDt);
    EXPECT_NEAR(times[2], 6, 3.5f * kDt);
    for (plat::SceneObject* r : world.roots())
        if (r->name == "Thunder")
            EXPECT_NEAR(glm::distance(r->transform().position(), glm::vec3(2, 0, 1)), 0, 1e-5f);
    (void)e;
}

TEST_F(EnemyShooters, AFrameThatCarriesTheTimerPastThePeriodFiresOnceAndDropsTheExcess) {
    plat::SceneObject* e = spawn("templates/ThunderMaster.json", {0, 0, 6});
    frame();
    ThunderMaster& t = *e->component<ThunderMaster>();
    // 1.9 + 0.3 = 2.2 passes the 2 s period. The timer must then read 0, not the 0.2 left over.
    setField(t, "attackTime", 1.9f);
    frame(0.3f);
    EXPECT_EQ(rootsNamed("Thunder"), 1);
    EXPECT_EQ(fieldOf<float>(t, "attackTime"), 0);
}

TEST_F(EnemyShooters, LeavingKeepsTheTimerSoAReturnMeetsTheRemainder) {
    plat::SceneObject* e = spawn("templates/ThunderMaster.json", {0, 0, 6});
    seconds(1.5f);
    // 26 units from the enemy, well out of range, with 1.5 s of the 2 s period already on the
    // timer.
    playerObject().transform().setPosition({0, 0, -20});
    seconds(3);
    EXPECT_EQ(rootsNamed("Thunder"), 0);
    ThunderMaster& t = *e->component<ThunderMaster>();
    EXPECT_NEAR(fieldOf<float>(t, "attackTime"), 1.5f, 2 * kDt);
    playerObject().transform().setPosition({0, 0, 0});
    // The remaining 0.5 s fits into this window; a timer restarted from zero would need 2 s and
    // give no shot here.
    auto times = shotTimes(0.7f, [&] { return rootsNamed("Thunder"); });
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 0.5f, 2 * kDt);
}

TEST_F(EnemyShooters, BothKeepShootingAtADeadPlayer) {
    // Both signs of death are set, the flag and the empty health, so neither can stop the shooters
    // unnoticed.
    player->isDie = true;
    playerStats->setHp(0);
    spawn("templates/ThunderMaster.json", {0, 0, 6});
    spawn("templates/Archer.json", {0, 0, -6});
    seconds(3.1f);
    EXPECT_GE(rootsNamed("Thunder"), 1);
    int arrows = 0;
    // Counted without the filter of rootsNamed(), so an arrow already marked for destruction still
    // proves that the archer shot.
    for (plat::SceneObject* r : world.roots()) arrows += r->name == "Arrow";
    EXPECT_GE(arrows, 1);
}

}  // namespace
