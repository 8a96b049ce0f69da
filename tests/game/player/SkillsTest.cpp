/*
 * Calls the hero's skill methods and checks what they do to the live stats, to the objects shown
 * on the hero and to both over time. A test first calls spawn(), which makes hero and stats
 * available, then takes a skill and runs frames() or seconds() before it reads the result. Numbers
 * and flags change inside the call, while the status step turns flags into visible objects and
 * speed. The timed effects follow game time, so several tests set timeScale to 0 to show that they
 * wait.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/player/HeroWorld.h"

namespace {

using test::HeroWorld;
using Hero = JoyStickDemoCharacterController;

// Joins the test fixture with the hero's world. The hero is not there until spawn(), which leaves
// a test free to decide when it appears.
struct Skills : testing::Test, HeroWorld {};

// --- what each take changes in the record -------------------------------------------------

struct SkillCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    void (Hero::*skill)();
    std::function<float(const CharacterState&)> number;  // the number the skill raises
    // Two values show how a skill stacks: Attack goes 1, 6, 11 with DamBody, which adds 5 each
    // time, while MaxExp goes 10, 9, 8.1 with LevelUpSpeed, which multiplies by 0.9.
    float afterOne, afterTwo;
    std::function<bool(const CharacterState&)> flag;     // the flag it sets (none: null)
};

class SkillTakes : public Skills, public testing::WithParamInterface<SkillCase> {};

TEST_P(SkillTakes, SetTheFlagAndRaiseTheNumberAgainOnEveryTake) {
    const SkillCase& c = GetParam();
    spawn();
    // An empty std::function converts to false, so rows without a flag skip this check instead of
    // calling nothing.
    if (c.flag) EXPECT_FALSE(c.flag(*stats)) << "not set by the template";
    (hero->*c.skill)();
    EXPECT_NEAR(c.number(*stats), c.afterOne, 1e-5f);
    if (c.flag) EXPECT_TRUE(c.flag(*stats));
    (hero->*c.skill)();
    EXPECT_NEAR(c.number(*stats), c.afterTwo, 1e-5f);
    // The stats must be a copy of record. If a skill wrote to record itself, the gains would carry
    // over to whatever is made from it next.
    EXPECT_TRUE(record->maxHp == 100 && record->attack == 1) << "the template is never written";
}

// The cast gives integer and float getters the same signature. Both macros paste only the getter's
// name and are removed again after the table.
#define NUM(P) [](const CharacterState& s) { return float(s.P()); }
#define FLAG(P) [](const CharacterState& s) { return s.P(); }

// No frame runs between the two takes, so values are seen before the per-frame clamp: HpUp may
// reach 110 and then 120 although the maximum is 100. Rows with nullptr raise a number without
// setting a flag.
INSTANTIATE_TEST_SUITE_P(Table, SkillTakes, testing::Values(
    SkillCase{"FireBall", &Hero::FireBall, NUM(FireBallDam), 1.2f, 1.4f, FLAG(FireBall)},
    SkillCase{"SpeedUp", &Hero::SpeedUp, NUM(Speed), 1.7f, 1.9f, FLAG(SpeedUp)},
    SkillCase{"ShieldGet", &Hero::ShieldGet, NUM(Def), 0.2f, 0.4f, FLAG(Shield)},
    SkillCase{"HpUp", &Hero::HpUp, NUM(Hp), 110, 120, FLAG(HpUp)},
    SkillCase{"HZ", &Hero::HZ, NUM(Def), 0.1f, 0.2f, FLAG(HZ)},
    SkillCase{"PoiBall", &Hero::PoiBall, NUM(PoiBallDam), 1.2f, 1.4f, FLAG(PoiBall)},
    SkillCase{"Attack1", &Hero::Attack1, NUM(Attack), 1.1f, 1.2f, FLAG(Attack1)},
    SkillCase{"LevelUpSpeed", &Hero::LevelUpSpeed, NUM(MaxExp), 9, 8.1f, nullptr},
    SkillCase{"JianQi", &Hero::JianQi, NUM(Attack), 1.1f, 1.2f, FLAG(JianQi)},
    SkillCase{"Bloodthirstyv", &Hero::Bloodthirstyv, NUM(BloodthirstyValue), 0.3f, 0.4f, FLAG(Bloodthirstyv)},
    SkillCase{"ThunderBall", &Hero::ThunderBall, NUM(ThunderBallDam), 1.2f, 1.4f, FLAG(ThunderBall)},
    SkillCase{"MaxHpUp", &Hero::MaxHpUp, NUM(MaxHp), 105, 110, nullptr},
    SkillCase{"SprintDis", &Hero::SprintDis, NUM(SprintDis), 1.05f, 1.1f, nullptr},
    SkillCase{"DamBody", &Hero::DamBody, NUM(Attack), 6, 11, nullptr}),
    [](const testing::TestParamInfo<SkillCase>& i) { return std::string(i.param.name); });

#undef NUM
#undef FLAG

// RestAllSkill has to stay last in the list, because the checks after the loop rely on it having
// undone the takes before it.
TEST_F(Skills, EverySkillIsCallableByNameAsTheCardsAndTheHudDo) {
    spawn();
    for (const char* name : {"FireBall", "SpeedUp", "ShieldGet", "HpUp", "HZ", "PoiBall", "Attack1",
                             "LevelUpSpeed", "JianQi", "Bloodthirstyv", "ThunderBall", "MaxHpUp",
                             "SprintDis", "DamBody", "StudySkillEffect", "RestAllSkill"}) {
        // Looks the method up in the type's table, so a skill that is renamed or not registered
        // gives null here although the direct calls elsewhere still compile.
        const plat::MethodInfo* m = hero->typeInfo()->method(name);
        ASSERT_TRUE(m) << name;
        plat::Value out;
        EXPECT_TRUE(m->call(static_cast<plat::Object*>(hero), {}, out)) << name;
    }
    EXPECT_EQ(stats->Level(), 1) << "RestAllSkill came last: the template's record again";
    EXPECT_FALSE(stats->FireBall());
}

// The factor applies to the current threshold, not to the first one: 10 × 0.9 × 0.9 × 0.9 = 7.29,
// where three cuts of 1 would leave 7.
TEST_F(Skills, ThreeLevelUpSpeedTakesLeaveSeventyThreePercentOfTheThreshold) {
    spawn();
    for (int i = 0; i < 3; ++i) hero->LevelUpSpeed();
    EXPECT_NEAR(stats->MaxExp(), 7.29f, 1e-4f);
}

// --- the status step ----------------------------------------------------------------------

TEST_F(Skills, SpeedIsOnePointTwoWithoutTheSkillAndFollowsTheRecordWithIt) {
    spawn();
    // A speed the template does not have, so the 3.2 expected later can only be 3 from the record
    // plus the 0.2 of the skill.
    stats->setSpeed(3);
    frames(1);
    EXPECT_FLOAT_EQ(hero->speed, 1.2f) << "Speed alone changes nothing";
    EXPECT_FALSE(hero->speedUp->activeLocally());
    hero->SpeedUp();
    // Runs the status step by hand to show that it needs no further frame to take the new speed
    // over.
    hero->skillTigger();
    EXPECT_FLOAT_EQ(hero->speed, 3.2f) << "in the same frame";
    EXPECT_TRUE(hero->speedUp->activeLocally());
}

TEST_F(Skills, SkillObjectsAreShownExactlyWhileTheirFlagsAreSet) {
    spawn();
    // Ties a skill to the object it shows. Both are pointers to members, applied to the one hero
    // of the test.
    struct Pair { void (Hero::*take)(); plat::Ref<plat::SceneObject> Hero::*object; };
    for (Pair p : {Pair{&Hero::FireBall, &Hero::fireBall}, Pair{&Hero::PoiBall, &Hero::poiBall},
                   Pair{&Hero::ThunderBall, &Hero::thunderBall}, Pair{&Hero::ShieldGet, &Hero::shield}}) {
        EXPECT_FALSE((hero->*p.object)->activeLocally());
        (hero->*p.take)();
        // The take only sets the flag; the frame lets the status step show the object.
        frames(1);
        EXPECT_TRUE((hero->*p.object)->activeLocally()) << (hero->*p.object)->name;
    }
    hero->RestAllSkill();
    frames(1);
    // Holds the addresses of the fields, so the loop reads the hero's own references.
    for (auto* o : {&hero->fireBall, &hero->poiBall, &hero->thunderBall, &hero->shield}) {
        EXPECT_FALSE((*o)->activeLocally()) << (*o)->name << " hidden again after the reset";
    }
}

TEST_F(Skills, HZOpensThreeSecondsAndIsInvincibleTwoOverAndOver) {
    spawn();
    hero->HZ();
    // Sample the invincible flag at the middle of each half second for 11 s.
    const float step = 0.5f;
    // Samples at 0.25, 0.75 and so on up to 10.75. The switches at 3, 5, 8 and 10 s are a quarter
    // second away from the nearest sample, so a frame of rounding cannot flip a result. These
    // values are exact in binary, which makes the == below reliable.
    for (float t = 0.25f; t < 11; t += step) {
        seconds(t == 0.25f ? 0.25f : step);
        // The cycle lasts 5 s, open for the first 3 and invincible for the last 2. At 8.25 s the
        // phase is 3.25, so damage must not count; at 5.25 s it is 0.25, so the flag must be off.
        const float phase = std::fmod(t, 5.f);
        const bool expected = phase >= 3;
        EXPECT_EQ(stats->Invincibility(), expected) << "at " << t << " s";
        EXPECT_EQ(hero->hZ->activeLocally(), expected) << "at " << t << " s";
        if (expected) {
            const float hp = stats->Hp();
            stats->DoDamage(30);
            EXPECT_FLOAT_EQ(stats->Hp(), hp) << "invincible at " << t << " s";
        }
    }
}

TEST_F(Skills, ClearingHZFreezesTheCycleWhereItIs) {
    spawn();
    hero->HZ();
    // 3.5 s lies inside the invincible part, so the freeze is seen with the flag and the object
    // both on.
    seconds(3.5f);
    ASSERT_TRUE(stats->Invincibility());
    // Clears the flag alone, not through RestAllSkill. The timer then stops advancing, and nothing
    // switches the invincibility or its object off.
    stats->setHZ(false);
    const float t = hero->hZTime;
    seconds(3);
    EXPECT_FLOAT_EQ(hero->hZTime, t);
    EXPECT_TRUE(stats->Invincibility());
    EXPECT_TRUE(hero->hZ->activeLocally());
}

TEST_F(Skills, HpUpAtFullHealthShowsAboveMaxForOneFrameAndTheVisualForOneSecond) {
    spawn();
    hero->HpUp();
    EXPECT_FLOAT_EQ(stats->Hp(), 110);
    frames(1);
    EXPECT_FLOAT_EQ(stats->Hp(), 100) << "clamped by the stats' next per-frame step";
    EXPECT_TRUE(hero->hpUp->activeLocally());
    world.clock().timeScale = 0;
    // 120 frames are about two seconds of real time, twice what the visual needs, yet game time
    // has not moved.
    frames(120);
    EXPECT_TRUE(hero->hpUp->activeLocally()) << "the close waits on game time";
    world.clock().timeScale = 1;
    seconds(1);
    EXPECT_FALSE(stats->HpUp());
    EXPECT_FALSE(hero->hpUp->activeLocally());
}

TEST_F(Skills, MaxHpUpDoesNotHeal) {
    spawn();
    // Well under the maximum, so a heal would show and the clamp could not hide it.
    stats->setHp(50);
    hero->MaxHpUp();
    frames(1);
    EXPECT_FLOAT_EQ(stats->Hp(), 50);
    EXPECT_FLOAT_EQ(stats->MaxHp(), 105);
}

// --- body skill -----------------------------------------------------------------------------

TEST_F(Skills, DamBodyGrowsInTenStepsAndShrinksBackAfterFifteenSeconds) {
    spawn();
    // The first step must give 1.05 and not 2.1, which shows that the scale set here is ignored.
    hero->transform().setLocalScale(glm::vec3(2));  // scales are relative to the one at creation
    hero->DamBody();
    EXPECT_FLOAT_EQ(stats->DamBodyTime(), 15);
    EXPECT_FLOAT_EQ(stats->CoolingTime(), 60);
    EXPECT_FLOAT_EQ(stats->MaxHp(), 110);
    EXPECT_FLOAT_EQ(stats->Hp(), 110);
    EXPECT_NEAR(hero->transform().localScale().x, 1.05f, 1e-5f) << "the first step at once";
    // Collects each new scale once, beginning with the step made inside the call.
    std::vector<float> steps{hero->transform().localScale().x};
    // 70 frames are about 1.17 s, more than the 0.9 s that nine further steps take, so an eleventh
    // value would be caught too.
    for (int i = 0; i < 70; ++i) {
        frames(1);
        const float s = hero->transform().localScale().x;
        if (steps.empty() || steps.back() != s) steps.push_back(s);
    }
    ASSERT_EQ(steps.size(), 10u) << "nine more steps, 0.1 s apart";
    EXPECT_NEAR(steps[1], 1.10f, 1e-5f);
    EXPECT_NEAR(steps.back(), 1.5f, 1e-5f);
    seconds(13.5f);  // 14.67 s since the call
    EXPECT_FLOAT_EQ(stats->Attack(), 6) << "still on before 15 s";
    // Now about 15.17 s after the call, just past the close.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(stats->Attack(), 1) << "taken back";
    EXPECT_FLOAT_EQ(stats->MaxHp(), 100);
    EXPECT_FLOAT_EQ(stats->Hp(), 100) << "the clamp, not the close, lowers health";
    // Shrinking takes time as well, so the scale is read about 1.3 s after the 15 s mark, when it
    // has to be back at 1.
    seconds(1.1f);
    EXPECT_NEAR(hero->transform().localScale().x, 1, 1e-5f);
    EXPECT_NEAR(hero->transform().localScale().y, 1, 1e-5f);
}

// Each call keeps its own timer and gains. The first closes at 15 s and the second, made at 5 s,
// at 20 s, so Attack runs 11, 6, 1. The checks come at 15.05 and 20.05 s.
TEST_F(Skills, DamBodyTwiceStacksAndEachCallTakesBackItsOwnGainsFifteenSecondsLater) {
    spawn();
    hero->DamBody();
    seconds(5);
    hero->DamBody();
    EXPECT_FLOAT_EQ(stats->Attack(), 11);
    EXPECT_FLOAT_EQ(stats->MaxHp(), 120);
    EXPECT_FLOAT_EQ(stats->Hp(), 120);
    seconds(10.05f);
    EXPECT_FLOAT_EQ(stats->Attack(), 6) << "the first close, 15 s after the first call";
    EXPECT_FLOAT_EQ(stats->MaxHp(), 110);
    seconds(5);
    EXPECT_FLOAT_EQ(stats->Attack(), 1);
    EXPECT_FLOAT_EQ(stats->MaxHp(), 100);
}

TEST_F(Skills, StoppedGameTimeHoldsTheBodySkill) {
    spawn();
    hero->DamBody();
    world.clock().timeScale = 0;
    // 1200 frames, 20 s of real time: longer than the 15 s the skill lasts, so a timer on real
    // time would have closed it.
    frames(60 * 20);
    EXPECT_FLOAT_EQ(stats->Attack(), 6);
    EXPECT_NEAR(hero->transform().localScale().x, 1.05f, 1e-5f);
    EXPECT_FLOAT_EQ(stats->CoolingTime(), 60);
}

// --- visuals ----------------------------------------------------------------------------------

TEST_F(Skills, LevelUpShowsItsVisualForOneSecondOfGameTime) {
    spawn();
    hero->LevelUp();
    EXPECT_TRUE(hero->levelUp->activeLocally());
    // The two reads at 0.9 and 1.05 s enclose the one-second limit.
    seconds(0.9f);
    EXPECT_TRUE(hero->levelUp->activeLocally());
    seconds(0.15f);
    EXPECT_FALSE(hero->levelUp->activeLocally());
}

// LevelUp() is not called here. The gain passes the threshold of 10, and the stats must bring the
// visual up by themselves; the 6 left over are not enough for another level.
TEST_F(Skills, AnExperienceLevelUpShowsTheVisualThroughTheStats) {
    spawn();
    hero->AddExp(20);  // 16 experience with the default multiplier: one level
    EXPECT_EQ(stats->Level(), 2);
    EXPECT_TRUE(hero->levelUp->activeLocally());
}

TEST_F(Skills, StudySkillEffectShowsTheEffect) {
    spawn();
    hero->StudySkillEffect();
    EXPECT_TRUE(hero->skillEffect->activeLocally());
}

}  // namespace
