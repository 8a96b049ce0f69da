/*
 * Tests burn and poison on six enemy kinds through the same set of checks. A test raises a request
 * flag on the enemy; the next frame turns it into a run, which clears the flag, shows the effect
 * and deals three ticks one second apart. The accessors of the fixture pick the burn or poison
 * side of the current case, so the test bodies need no branches. Health shows the damage taken and
 * the player's experience shows what was paid for it.
 */
#include <gtest/gtest.h>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"

namespace {

using test::Kind;

// Experience paid per point of tick damage: three burn ticks of 2 pay 3 * 2 * 0.8 = 4.8, three
// poison ticks of 3 pay 7.2.
constexpr float kExpFactor = 0.8f;

// Burn and poison are the same shared routine in every kind; each kind must wire its own
// flags, effects and the player's matching ball damage.
struct DotCase {
    Kind kind;
    bool poison;
};

void PrintTo(const DotCase& c, std::ostream* os) { *os << c.kind.name << (c.poison ? "Poison" : "Burn"); }

class EnemyDamageOverTime : public test::Arena, public testing::TestWithParam<DotCase> {
protected:
    plat::SceneObject* enemy = nullptr;

    // The values are set after a frame because the stats make their working record in it. Health
    // of 50 survives two full runs, at most 6 * 3 = 18 damage, and the two ball damages differ so
    // that a kind wired to the wrong one fails.
    void SetUp() override {
        enemy = spawn(kind().templatePath(), {0, 0, 30});
        ASSERT_TRUE(enemy);
        frame();
        cs().setDef(0);
        cs().setMaxHp(100);
        cs().setHp(50);
        playerStats->setFireBallDam(2);
        playerStats->setPoiBallDam(3);
    }
    const Kind& kind() const { return GetParam().kind; }
    CharacterState& cs() { return kind().cs(*enemy); }
    float tick() const { return GetParam().poison ? 3.f : 2.f; }
    // Returns a reference to the enemy's own flag, so a test can raise the request as well as read
    // it.
    bool& request() { return GetParam().poison ? kind().poisoning(*enemy) : kind().fire(*enemy); }
    bool& running() { return GetParam().poison ? kind().isPoi(*enemy) : kind().isFire(*enemy); }
    plat::SceneObject* effect() { return enemy->findChild(GetParam().poison ? "PoiDam" : "FireDam"); }
};

// Ticks fall at 0, 1 and 2 s. Burn takes health from 50 to 48, 46 and 44, poison to 47, 44 and 41;
// the checks sit 0.05 s either side of the later ticks.
TEST_P(EnemyDamageOverTime, ThreeTicksOverTwoSecondsEachPayingItsDamage) {
    request() = true;
    frame();
    EXPECT_TRUE(running());
    EXPECT_FALSE(request());
    EXPECT_TRUE(effect()->activeLocally());
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - tick()) << "the first tick at once";
    seconds(0.95f);
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - tick());
    seconds(0.1f);
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - 2 * tick());
    seconds(0.9f);
    EXPECT_TRUE(running());
    seconds(0.1f);
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - 3 * tick());
    EXPECT_FALSE(running());
    EXPECT_FALSE(effect()->activeLocally());
    EXPECT_FLOAT_EQ(playerStats->Exp(), 3 * tick() * kExpFactor);
    seconds(2);
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - 3 * tick()) << "no fourth tick";
}

TEST_P(EnemyDamageOverTime, RequestsDuringARunMergeIntoOneRunStartingTheFrameAfterItEnds) {
    request() = true;
    frame();
    for (int i = 0; i < 3; ++i) {  // three balls land while it runs
        seconds(0.5f);
        request() = true;
    }
    // The run ends in the routine phase of some frame; the next frame starts the new one.
    int guard = 0;
    while (running() && guard++ < 200) frame();
    // Guards against the loop above having given up: its 200 frames are over 3 s, while only about
    // half a second of the run is left.
    ASSERT_FALSE(running());
    const float hpAtEnd = cs().Hp();
    EXPECT_FLOAT_EQ(hpAtEnd, 50 - 3 * tick());
    EXPECT_TRUE(request()) << "the waiting request";
    frame();
    EXPECT_TRUE(running());
    EXPECT_FLOAT_EQ(cs().Hp(), hpAtEnd - tick());
    // Long enough for the second run to end and for a third to begin, had the three requests been
    // kept separately.
    seconds(2.5f);
    EXPECT_FALSE(running());
    EXPECT_FALSE(request());
    EXPECT_FLOAT_EQ(cs().Hp(), 50 - 6 * tick()) << "exactly one further run";
}

// A defence of 10 exceeds both ticks, so health must neither fall nor rise, while experience
// follows the tick's damage and not the health lost.
TEST_P(EnemyDamageOverTime, TicksUnderTheDefencePayButTakeNothing) {
    cs().setDef(10);
    request() = true;
    seconds(2.1f);
    EXPECT_FLOAT_EQ(cs().Hp(), 50);
    EXPECT_FLOAT_EQ(playerStats->Exp(), 3 * tick() * kExpFactor);
}

// Six kinds with both effects give 12 cases, named after kind and effect, such as Boss1Poison.
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyDamageOverTime, testing::Values(
    DotCase{test::ninja(), false}, DotCase{test::ninja(), true},
    DotCase{test::boss1(), false}, DotCase{test::boss1(), true},
    DotCase{test::boss2(), false}, DotCase{test::boss2(), true},
    DotCase{test::archer(), false}, DotCase{test::archer(), true},
    DotCase{test::thunderMaster(), false}, DotCase{test::thunderMaster(), true},
    DotCase{test::boss3(), false}, DotCase{test::boss3(), true}),
    [](const auto& info) { return info.param.kind.name + (info.param.poison ? "Poison" : "Burn"); });

struct EnemyBurnAndPoison : test::Arena, testing::Test {};

TEST_F(EnemyBurnAndPoison, RunSideBySide) {
    plat::SceneObject* e = spawn("templates/Ninja.json", {0, 0, 30});
    frame();
    Ninja& n = *e->component<Ninja>();
    n.cs->setMaxHp(100);
    n.cs->setHp(50);
    playerStats->setFireBallDam(1);
    playerStats->setPoiBallDam(1.5f);
    n.fire = n.poisoning = true;
    frame();
    EXPECT_TRUE(n.isFire && n.isPoi);
    EXPECT_FLOAT_EQ(n.cs->Hp(), 50 - 1 - 1.5f) << "one tick of each at once";
    seconds(2.1f);
    // Three ticks of 1 + 1.5 take 7.5, leaving 42.5, so neither run delays or replaces the other.
    EXPECT_FLOAT_EQ(n.cs->Hp(), 50 - 3 * 2.5f);
    EXPECT_FALSE(n.isFire || n.isPoi);
}

}  // namespace
