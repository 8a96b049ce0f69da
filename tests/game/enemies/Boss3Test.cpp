/*
 * Tests how Boss3 chooses, times and places its casts, how it walks, and how both Boss2 and Boss3
 * cope with missing cast points. Casts appear as new objects at the scene root, so most checks
 * count or locate roots by name around a cast. Some tests call the attack methods directly with no
 * frame between, which isolates one cast; others let frames run to check range, timer and
 * movement. The few-points tests edit a copy of the template before the boss is made from it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace {

using test::fieldOf;
using test::setField;

// The player stands at the origin and the boss is put on the z axis, so the z coordinate is also
// the distance between them.
struct CasterBoss : test::Arena, testing::Test {
    plat::SceneObject* e = nullptr;
    Boss3* boss = nullptr;

    // The frame lets the boss start before a test touches it. ASSERT_TRUE can only be used in a
    // function returning void, so the results are handed over in e and boss.
    void place(float distance) {
        e = spawn("templates/Boss3.json", {0, 0, distance});
        ASSERT_TRUE(e);
        frame();
        boss = e->component<Boss3>();
    }
    // Two of these maps can be compared as a whole, so a new root of whatever name shows up as a
    // difference.
    std::map<std::string, int> rootsByName() const {
        std::map<std::string, int> m;
        for (plat::SceneObject* r : world.roots()) ++m[r->name];
        return m;
    }
};

// Weights of 6, 5, 5 and 4 out of 20 mean about 1200, 1000, 1000 and 800 casts in 4000. The
// tolerance of 0.025 allows 100 casts either way, and the fixed seed makes the outcome repeatable.
TEST_F(CasterBoss, CastsPoisonStormThunderAndIceSixFiveFiveFour) {
    place(6);
    plat::Random::seed(99);
    const int n = 4000;
    std::map<std::string, int> before = rootsByName();
    for (int i = 0; i < n; ++i) {
        // Filling the timer makes a cast due on this very call. No frame runs in the loop, so the
        // copies stay at the root to be counted afterwards.
        setField(*boss, "attackTime", boss->waitAttackTime);
        boss->Attack();
    }
    std::map<std::string, int> after = rootsByName();
    // The object names differ from the skill names: MagicBall is the poison shot and FireGround
    // the storm. Indexing a missing name yields 0, so the maps need no prior entries.
    const double poi = after["MagicBall"] - before["MagicBall"];
    const double storm = after["FireGround"] - before["FireGround"];
    const double thunder = after["Thunder"] - before["Thunder"];
    const double ice = after["Ice"] - before["Ice"];
    EXPECT_EQ(poi + storm + thunder + ice / 3, n) << "one cast per period, three spikes per ice cast";
    EXPECT_NEAR(poi / n, 6 / 20.0, 0.025);
    EXPECT_NEAR(storm / n, 5 / 20.0, 0.025);
    EXPECT_NEAR(thunder / n, 5 / 20.0, 0.025);
    EXPECT_NEAR(ice / 3 / n, 4 / 20.0, 0.025);
}

TEST_F(CasterBoss, IceCastRaisesThreeSpikesAtItsThreePointsInOneFrame) {
    place(6);
    boss->iceAttack();
    std::vector<plat::SceneObject*> spikes;
    for (plat::SceneObject* r : world.roots()) if (r->name == "Ice") spikes.push_back(r);
    ASSERT_EQ(spikes.size(), 3u);
    // Pairs spike i with point i, so this relies on the roots being listed in the order the spikes
    // were raised.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(spikes[i]->transform().position(), boss->iceTransforms[i]->position()), 0, 1e-5f);
}

TEST_F(CasterBoss, StormAndThunderLandWhereThePlayerStoodWhenCast) {
    place(6);
    playerObject().transform().setPosition({1, 0, 2});
    boss->StormAttack();
    boss->ThunderAttack();
    // Moved only after both casts, so an object at (1, 0, 2) proves that the position was taken
    // during the call.
    playerObject().transform().setPosition({-3, 0, 0});
    for (plat::SceneObject* r : world.roots())
        if (r->name == "FireGround" || r->name == "Thunder")
            EXPECT_NEAR(glm::distance(r->transform().position(), glm::vec3(1, 0, 2)), 0, 1e-5f) << r->name;
}

TEST_F(CasterBoss, PoisonShotLeavesFromTheLaunchPointAlongItsFacing) {
    place(6);
    boss->PoiAttack();
    plat::SceneObject* shot = nullptr;
    for (plat::SceneObject* r : world.roots()) if (r->name == "MagicBall") shot = r;
    ASSERT_TRUE(shot);
    // No frame has run since the shot was made, so it has not flown yet and must sit exactly on
    // the launch point.
    EXPECT_NEAR(glm::distance(shot->transform().position(), boss->arrowTransform->position()), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(shot->transform().forward(), boss->arrowTransform->forward()), 0, 1e-4f);
}

TEST_F(CasterBoss, InRangeAtTenOnlyAndTheFirstCastComesAfterAPeriodOfInRangeTime) {
    place(10.01f);
    // Longer than the 3 s period, so a timer that also ran out of range would show here.
    seconds(4);
    EXPECT_EQ(fieldOf<float>(*boss, "attackTime"), 0);
    const auto none = rootsByName();
    // Exactly 10 counts as in range, while 10.01 above did not.
    e->transform().setPosition({0, 0, 10});
    // 2.9 s is 174 frames, which leaves the timer just short of the 3 s at which a cast is due.
    seconds(2.9f);
    EXPECT_GT(fieldOf<float>(*boss, "attackTime"), 2.8f);
    EXPECT_EQ(rootsByName(), none) << "no cast before 3 s in range";
    EXPECT_NEAR(glm::distance(e->transform().forward(), glm::vec3(0, 0, -1)), 0, 1e-3f) << "faces the player";
}

TEST_F(CasterBoss, WalksAtOneTowardThePlayerAndStandsInAttackStatesOrWithinStoppingDistance) {
    place(8);
    plat::NavAgent& nav = *e->component<plat::NavAgent>();
    frame();
    EXPECT_FLOAT_EQ(nav.speed, 1);
    EXPECT_FLOAT_EQ(boss->anim->getFloat("speed"), 1);
    // Two frames follow because the new state plays only from the next frame on, and the boss must
    // then update while it plays.
    boss->anim->play("Attack");
    frame();
    frame();
    ASSERT_TRUE(boss->anim->currentState().isTag("Attack"));
    EXPECT_EQ(nav.speed, 0) << "stands while an Attack-tagged state plays";
    EXPECT_EQ(boss->anim->getFloat("speed"), 0);
    // Leaves the attack state first, so that the zero speed below can come only from the distance.
    boss->anim->play("Idle");
    frame();
    frame();
    e->transform().setPosition({0, 0, nav.stoppingDistance});
    frame();
    EXPECT_EQ(nav.speed, 0) << "within the stopping distance";
}

TEST_F(CasterBoss, KeepsCastingAtADeadPlayer) {
    place(6);
    player->isDie = true;
    playerStats->setHp(0);
    const auto before = rootsByName();
    // Just past the 3 s period, enough for one cast to come due from an empty timer.
    seconds(3.1f);
    EXPECT_NE(rootsByName(), before);
}

// A boss whose data lack some of the points it casts on says so once and fights with what it
// has: it is never switched off, so it can still be hit and killed and its level cleared.
struct FewPointsCase {
    // Also becomes the test's name, so it must be unique and hold only characters allowed in an
    // identifier.
    const char* name;
    const char* templatePath;
    int points;        // entries left in its list of points
    int piecesLeft;    // Boss2: entries left in "gray" (-1: as the template has them)
    int castsExpected; // copies one cast of the skill makes
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const FewPointsCase& c, std::ostream* os) { *os << c.name; }

class BossWithFewPoints : public test::Arena, public testing::TestWithParam<FewPointsCase> {};

TEST_P(BossWithFewPoints, IsLoggedFightsWithWhatItHasAndCanBeKilled) {
    const FewPointsCase& c = GetParam();
    plat::Log::clearRecent();
    std::string error;
    const plat::SceneObject* original = world.scenes().loadTemplate(c.templatePath, &error);
    ASSERT_TRUE(original) << error;
    // The lists are cut on a copy, leaving the loaded template as it was, and before the boss is
    // instantiated, so that the boss meets the short list in its first frame.
    plat::SceneObject* t = world.instantiateGroup({original}, true).front();
    const bool second = t->component<Boss2>() != nullptr;
    if (second) {
        t->component<Boss2>()->trans.resize(size_t(c.points));
        if (c.piecesLeft >= 0) t->component<Boss2>()->gray.resize(size_t(c.piecesLeft));
    } else {
        t->component<Boss3>()->iceTransforms.resize(size_t(c.points));
    }
    plat::SceneObject* boss = world.instantiate(*t, &enemies->transform());
    boss->transform().setPosition({0, 0, 30});
    frame();
    // The cast gives both branches the common base type that the conditional operator needs.
    plat::Behaviour* kind = second ? static_cast<plat::Behaviour*>(boss->component<Boss2>())
                                   : boss->component<Boss3>();
    EXPECT_TRUE(kind->enabled());
    int lines = 0;
    for (const auto& line : plat::Log::recent())
        lines += line.find(second ? "\"trans\"" : "\"iceTransforms\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one message naming the list";

    const char* made = second ? "Thunder" : "Ice";
    auto copies = [&] {
        int n = 0;
        for (plat::SceneObject* r : world.roots()) n += r->name == made;
        return n;
    };
    // Counted directly around the call with no frame between, so the difference is this one cast.
    const int before = copies();
    if (second) boss->component<Boss2>()->Skill();
    else boss->component<Boss3>()->iceAttack();
    EXPECT_EQ(copies() - before, c.castsExpected) << "a cast on the points it has";

    // Hit by the hero's weapon until dead, then removed from "Enemy".
    plat::SceneObject* sword = world.createObject("Sword");
    sword->layer = plat::Layers::fromName("PlayerWeapon");
    playerStats->setAttack(100);
    CharacterState& stats = *boss->component<CharacterState>();
    // The limit of 20 hits ends the loop even if the boss takes no damage; the test then fails on
    // isDie instead of hanging.
    for (int i = 0; i < 20 && stats.Hp() > 0; ++i) {
        if (second) boss->component<Boss2>()->Hit(*sword);
        else boss->component<Boss3>()->Hit(*sword);
    }
    // Hits only lower the health; the death step that sets isDie runs in the next frame.
    frame();
    EXPECT_TRUE(second ? boss->component<Boss2>()->isDie : boss->component<Boss3>()->isDie);
    // Longer than the roughly two seconds a dead boss stays under "Enemy".
    seconds(2.2f);
    EXPECT_EQ(enemies->childCount(), 0) << "the level can open";
}

// The case with three pieces matters at death, when Boss2 shows its first five: with fewer in the
// list it must show those and not read past the end.
INSTANTIATE_TEST_SUITE_P(Cases, BossWithFewPoints, testing::Values(
    FewPointsCase{"Boss2FourStrikePoints", "templates/Boss2.json", 4, -1, 4},
    FewPointsCase{"Boss2NoStrikePointsAndThreePieces", "templates/Boss2.json", 0, 3, 0},
    FewPointsCase{"Boss3OneIcePoint", "templates/Boss3.json", 1, -1, 1},
    FewPointsCase{"Boss3NoIcePoint", "templates/Boss3.json", 0, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a single strike (or ice) point the skill is never drawn: its share of the draws
// goes to the neighbouring choice.
TEST_F(CasterBoss, WithoutIcePointsTheIceDrawsCastThunder) {
    std::string error;
    const plat::SceneObject* original = world.scenes().loadTemplate("templates/Boss3.json", &error);
    ASSERT_TRUE(original) << error;
    plat::SceneObject* t = world.instantiateGroup({original}, true).front();
    t->component<Boss3>()->iceTransforms.clear();
    e = world.instantiate(*t, &enemies->transform());
    e->transform().setPosition({0, 0, 6});
    frame();
    boss = e->component<Boss3>();
    // Same seed and number of draws as in the test with all points, so the shares can be compared
    // directly.
    plat::Random::seed(99);
    const int n = 4000;
    std::map<std::string, int> before = rootsByName();
    for (int i = 0; i < n; ++i) {
        setField(*boss, "attackTime", boss->waitAttackTime);
        boss->Attack();
    }
    std::map<std::string, int> after = rootsByName();
    EXPECT_EQ(after["Ice"] - before["Ice"], 0);
    // Thunder's own 5 in 20 plus the 4 in 20 of ice give 9 in 20, about 1800 of 4000 casts, while
    // poison keeps its 6 in 20.
    EXPECT_NEAR((after["Thunder"] - before["Thunder"]) / double(n), 9 / 20.0, 0.025);
    EXPECT_NEAR((after["MagicBall"] - before["MagicBall"]) / double(n), 6 / 20.0, 0.025);
}

}  // namespace
