/*
 * Checks a character's live numbers: damage and health limits, experience and levels, the delayed
 * skill choice and the body skill timers, and then the record files such numbers load from. The
 * character() helper hands a template to a CharacterState and runs one frame, in which the
 * component makes the working record that its getters and setters use from then on. Setters act at
 * once, while clamping, timers and delayed calls need world.frame to run, so many tests look both
 * before and after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CharacterState.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"
#include "support/TempAssets.h"
#include "platform/time/Time.h"
#include "ui/UIManager.h"

namespace {

constexpr float kDt = 1.f / 60;

// A template like the player's, with values a test can tell apart from the defaults.
std::shared_ptr<CharacterState_SO> playerTemplate() {
    auto t = std::make_shared<CharacterState_SO>();
    t->name = "Player";
    t->maxHp = 100;
    t->hp = 37;  // the working record starts at maxHp, not at the template's hp
    t->maxExp = 10;
    t->level = 1;
    t->attack = 1;
    t->speed = 1.5f;
    t->fireBallDam = 2;
    t->bloodthirstyValue = 0.3f;
    t->damBodyTime = -1;
    // Below zero the cool-down stands still, so tests that do not set it see no timer running.
    t->coolingTime = -1;
    return t;
}

struct Stats : testing::Test {
    plat::World world;
    // One template for the whole test: each call of character() hands out this same object, and an
    // edit made for one character stays for the next.
    std::shared_ptr<CharacterState_SO> temp = playerTemplate();

    // The edit is applied before the component sees the template, so it shapes the working record
    // made in the first frame. That frame also advances the timers once, which tests of exact
    // times must allow for.
    CharacterState& character(const std::function<void(CharacterState_SO&)>& edit = {}) {
        if (edit) edit(*temp);
        auto* s = world.createObject("Hero")->addComponent<CharacterState>();
        s->characterStateSo_Temp = temp;
        world.frame(kDt);  // first frame: the working record
        return *s;
    }
    void seconds(float s) {
        // Rounds to whole frames, since cutting off the fraction could lose one: 0.15 s becomes 9
        // frames. The frames run at any time scale, so with game time stopped this passes frames
        // but no game time.
        for (int n = int(std::lround(s / kDt)); n > 0; --n) world.frame(kDt);
    }
};

// --- damage ---------------------------------------------------------------------------------

struct DamageCase {
    // Defence and invincibility go in through the template, hpBefore through setHp, and hpAfter is
    // read before another frame can clamp it.
    float def, damage, hpBefore, hpAfter;
    bool invincible;
};

class DoDamage : public Stats, public testing::WithParamInterface<DamageCase> {};

TEST_P(DoDamage, LowersHealthByDamageLessDefenceWithinLimits) {
    const DamageCase c = GetParam();
    CharacterState& s = character([&](CharacterState_SO& t) {
        t.def = c.def;
        t.invincibility = c.invincible;
    });
    // May lie above maxHp, as no frame runs before the check. The case with 200 needs this: it
    // shows the limit of 100 per hit without health falling below zero.
    s.setHp(c.hpBefore);
    s.DoDamage(c.damage);
    EXPECT_FLOAT_EQ(s.Hp(), c.hpAfter);
}

// Worked through: 0.1 less 0.2 would be negative and counts as 0; 2 less 0.5 takes 1.5 from 10;
// 150 is cut to 100, so 200 becomes 100.
INSTANTIATE_TEST_SUITE_P(Cases, DoDamage, testing::Values(
    DamageCase{0.2f, 0.1f, 10, 10, false},   // under the defence: nothing, never a heal
    DamageCase{0.5f, 2, 10, 8.5f, false},    // the defence comes off every hit
    DamageCase{0, 150, 200, 100, false},     // at most 100 per hit
    DamageCase{0, 50, 100, 100, true},       // invincible: nothing
    DamageCase{0, 1000, 100, 100, true},     // invincible whatever the size
    DamageCase{0, 5, 3, -2, false}));        // below zero until the next frame's clamp

TEST_F(Stats, NextFrameClampsHealthToMinusOneAndToMaxHp) {
    CharacterState& s = character();
    s.setHp(3);
    s.DoDamage(5);
    EXPECT_FLOAT_EQ(s.Hp(), -2);
    world.frame(kDt);
    // The lower limit is -1 and not 0, so a character clamped after a fatal hit still reads below
    // zero.
    EXPECT_FLOAT_EQ(s.Hp(), -1);

    s.setHp(130);  // a heal at full health shows until the next step
    EXPECT_FLOAT_EQ(s.Hp(), 130);
    world.frame(kDt);
    EXPECT_FLOAT_EQ(s.Hp(), 100);
}

// --- working record -------------------------------------------------------------------------

TEST_F(Stats, WorkingRecordIsAFullHealthCopyNamedAfterTheTemplate) {
    CharacterState& a = character();
    ASSERT_TRUE(a.characterStateSo);
    EXPECT_NE(a.characterStateSo, a.characterStateSo_Temp);
    EXPECT_FLOAT_EQ(a.Hp(), 100);
    EXPECT_EQ(a.characterStateSo->name, "Player(Copy)");

    // Made from the same template object as the first, so equal names and separate values are both
    // put to the test.
    CharacterState& b = character();
    EXPECT_EQ(b.characterStateSo->name, a.characterStateSo->name) << "one save key per template";
    a.DoDamage(30);
    a.setAttack(9);
    EXPECT_FLOAT_EQ(b.Hp(), 100) << "characters sharing a template share no values";
    EXPECT_FLOAT_EQ(temp->hp, 37) << "the template is never written";
    EXPECT_FLOAT_EQ(temp->attack, 1);
    EXPECT_EQ(temp->name, "Player");
}

TEST_F(Stats, RestStatusReturnsEveryNumberAndFlagToTheTemplate) {
    CharacterState& s = character();
    // 25 against a threshold of 10 gives one level and leaves 5, so both the level and the
    // experience have something to go back from.
    s.setExp(25);  // one level
    s.setShield(true);
    s.setJianQi(true);
    s.setDef(0.4f);
    s.setMaxHp(115);
    s.setSpeed(3);
    s.DoDamage(40);
    ASSERT_EQ(s.Level(), 2);

    s.RestStatus();
    EXPECT_EQ(s.Level(), 1);
    EXPECT_FLOAT_EQ(s.Exp(), 0);
    EXPECT_FALSE(s.Shield());
    EXPECT_FALSE(s.JianQi());
    EXPECT_FLOAT_EQ(s.Def(), 0);
    EXPECT_FLOAT_EQ(s.MaxHp(), 100);
    // Full health again, taken from maxHp; the template's own hp is 37.
    EXPECT_FLOAT_EQ(s.Hp(), 100);
    EXPECT_FLOAT_EQ(s.Speed(), 1.5f);
    // The template is called plain Player, so the reset must not copy its name over the working
    // record's, which serves as the save key.
    EXPECT_EQ(s.characterStateSo->name, "Player(Copy)");
}

TEST_F(Stats, WithoutWorkingRecordReadsGiveDefaultsAndWritesChangeNothing) {
    // Does not use character(), because that would run the frame that makes the working record.
    auto* s = world.createObject("Early")->addComponent<CharacterState>();
    s->characterStateSo_Temp = temp;  // first frame not yet run
    struct Read {
        const char* name;
        float got, expected;
    };
    // The fallbacks are not uniform: MaxExp gives 10, Speed and the three ball damages give 1, and
    // BloodthirstyValue gives 0.2. Code reading them before the first frame sees these numbers,
    // not zeros.
    const std::vector<Read> reads = {
        {"Hp", s->Hp(), 0}, {"MaxHp", s->MaxHp(), 0}, {"Exp", s->Exp(), 0},
        {"MaxExp", s->MaxExp(), 10}, {"Attack", s->Attack(), 0}, {"Def", s->Def(), 0},
        {"SprintDis", s->SprintDis(), 0}, {"FireBallDam", s->FireBallDam(), 1},
        {"PoiBallDam", s->PoiBallDam(), 1}, {"ThunderBallDam", s->ThunderBallDam(), 1},
        {"Speed", s->Speed(), 1}, {"BloodthirstyValue", s->BloodthirstyValue(), 0.2f},
        {"DamBodyTime", s->DamBodyTime(), 0}, {"CoolingTime", s->CoolingTime(), 0},
        {"Level", float(s->Level()), 0}};
    for (const Read& r : reads) EXPECT_FLOAT_EQ(r.got, r.expected) << r.name;
    for (bool flag : {s->FireBall(), s->ThunderBall(), s->PoiBall(), s->SpeedUp(), s->Shield(),
                      s->HpUp(), s->HZ(), s->Invincibility(), s->Attack1(), s->JianQi(),
                      s->Bloodthirstyv(), s->DamBody()})
        EXPECT_FALSE(flag);

    s->setHp(50);
    // Well past the fallback threshold of 10, so a write that was not ignored would level up and
    // schedule the call checked below.
    s->setExp(99);
    s->DoDamage(5);
    EXPECT_FLOAT_EQ(s->Hp(), 0);
    EXPECT_EQ(s->Level(), 0);
    EXPECT_FALSE(s->isCallPending("LVUP")) << "no level-up without a record";

    world.frame(kDt);
    // Neither the 50 written earlier nor the damage of 5 was kept for later.
    EXPECT_FLOAT_EQ(s->Hp(), 100) << "the first frame still makes a fresh full-health record";
}

TEST_F(Stats, MissingTemplateLeavesTheDefaultsAndDoesNotCrash) {
    auto* s = world.createObject("NoData")->addComponent<CharacterState>();
    world.frame(kDt);
    EXPECT_FALSE(s->characterStateSo);
    s->DoDamage(10);
    s->setExp(50);
    // A second frame, so the per-frame work also runs with no working record to act on.
    world.frame(kDt);
    EXPECT_FLOAT_EQ(s->MaxExp(), 10);
}

// --- experience -----------------------------------------------------------------------------

struct ExpCase {
    // written is the new total passed to setExp, not the amount gained. In the second case
    // experience goes from 9 to 10, a gain of 1.
    float maxExp, expBefore, written;
    int levels;
    float expAfter;
};

class ExpWrite : public Stats, public testing::WithParamInterface<ExpCase> {};

TEST_P(ExpWrite, GivesAtMostOneLevelPerWrite) {
    const ExpCase c = GetParam();
    // The starting experience comes from the template because setExp would itself level up when
    // the value is at or over the threshold, as in the case of 12 against 9.
    CharacterState& s = character([&](CharacterState_SO& t) {
        t.maxExp = c.maxExp;
        t.exp = c.expBefore;
    });
    s.setExp(c.written);
    EXPECT_EQ(s.Level(), 1 + c.levels);
    EXPECT_FLOAT_EQ(s.Exp(), c.expAfter);
    EXPECT_EQ(s.isCallPending("LVUP"), c.levels == 1);
}

// What is left is the remainder of a division, not one threshold subtracted: 21 against 10 leaves
// 1, not 11, and 35 leaves 5. For 12.5 against 9 it is 3.5. A threshold of 0 has no remainder, so
// the experience becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, ExpWrite, testing::Values(
    ExpCase{10, 0, 9.5f, 0, 9.5f},   // under the threshold: stored as written
    ExpCase{10, 9, 10, 1, 0},        // exactly the threshold: one level, nothing left
    ExpCase{10, 9, 21, 1, 1},        // two thresholds' worth: still one level, the remainder kept
    ExpCase{10, 0, 35, 1, 5},        // three and a half: one level
    ExpCase{9, 12, 12.5f, 1, 3.5f},  // threshold lowered under exp: the next gain levels
    ExpCase{0, 0, 3, 1, 0}));        // no threshold: the level, and no NaN in the record

TEST_F(Stats, LoweredThresholdWaitsForTheNextGain) {
    CharacterState& s = character([](CharacterState_SO& t) { t.exp = 9.5f; });
    // Puts the threshold below the 9.5 already held. Levels are checked when experience is
    // written, so neither this call nor the frame after it gives one.
    s.setMaxExp(9);
    world.frame(kDt);
    EXPECT_EQ(s.Level(), 1);
    EXPECT_FLOAT_EQ(s.Exp(), 9.5f);
}

TEST_F(Stats, LevelStopsAtItsLimitInsteadOfWrapping) {
    // Starts one below the limit: the first LevelUp reaches it and the second must leave it there.
    CharacterState& s = character([](CharacterState_SO& t) { t.level = CharacterState_SO::kMaxLevel - 1; });
    s.LevelUp();
    s.LevelUp();
    EXPECT_EQ(s.Level(), CharacterState_SO::kMaxLevel);
    EXPECT_TRUE(s.isCallPending("LVUP")) << "the choice still opens at the top";
}

TEST_F(Stats, LevelUpSchedulesTheChoiceOneGameSecondLater) {
    CharacterState& s = character();
    s.LevelUp();
    EXPECT_EQ(s.Level(), 2);
    EXPECT_FLOAT_EQ(s.MaxExp(), 10) << "a level-up changes no other number";
    EXPECT_FLOAT_EQ(s.MaxHp(), 100);
    EXPECT_FLOAT_EQ(s.Attack(), 1);
    plat::Time::setTimeScale(0);
    seconds(2);
    EXPECT_TRUE(s.isCallPending("LVUP")) << "stopped game time holds the delayed call";
    plat::Time::setTimeScale(1);
    // 54 frames, still short of the 60 the call waits for; the two seconds with time stopped
    // counted for nothing. Another 9 frames bring it to 63 and past the due time.
    seconds(0.9f);
    EXPECT_TRUE(s.isCallPending("LVUP"));
    seconds(0.15f);
    EXPECT_FALSE(s.isCallPending("LVUP"));
}

// The choice opens through the HUD's manager only for a character still alive when the
// delayed call comes; the level is kept either way.
struct LvupCase {
    float hpWhenDue;
    bool choiceOpens;
};

class Lvup : public Stats, public testing::WithParamInterface<LvupCase> {};

TEST_P(Lvup, OpensTheSkillChoiceOnlyForTheLiving) {
    const plat::SceneObject* hud = world.scenes().loadTemplate("templates/HUD.json");
    ASSERT_NE(hud, nullptr);
    world.instantiate(*hud);
    // The manager is reachable through Instance() once the instantiated HUD has had its first
    // frame.
    world.frame(kDt);
    ASSERT_NE(UIManager::Instance(), nullptr);
    CharacterState& s = character();
    s.LevelUp();
    // Set after the level-up, so health is judged when the call comes due and not when it was
    // scheduled.
    s.setHp(GetParam().hpWhenDue);
    seconds(0.5f);
    EXPECT_FALSE(UIManager::Instance()->choiceOpen()) << "not before a second has passed";
    seconds(0.6f);
    EXPECT_EQ(UIManager::Instance()->choiceOpen(), GetParam().choiceOpens);
    // An open choice stops game time, which is why the scale is set back to 1 below. When no
    // choice opens, time must keep running.
    EXPECT_EQ(plat::Time::timeScale() == 0, GetParam().choiceOpens);
    EXPECT_EQ(s.Level(), 2);
    plat::Time::setTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lvup, testing::Values(
    LvupCase{50, true},
    LvupCase{0, false},     // died within the second: no choice
    LvupCase{-1, false}));

// --- body skill timers ----------------------------------------------------------------------

TEST_F(Stats, CoolDownRunsOnGameTimeAndStopsJustBelowZero) {
    CharacterState& s = character();
    s.setCoolingTime(60);
    seconds(30);
    EXPECT_NEAR(s.CoolingTime(), 30, 0.05f);
    plat::Time::setTimeScale(0);
    seconds(5);
    EXPECT_NEAR(s.CoolingTime(), 30, 0.05f) << "stopped game time stops the cool-down";
    plat::Time::setTimeScale(1);
    // The remaining 30 s and a little more, to cover rounding built up over thousands of
    // frame-sized subtractions.
    seconds(30.1f);
    EXPECT_LT(s.CoolingTime(), 0);
    // The last subtraction starts from 0 or more, so it ends at most one frame below zero; the
    // factor 1.001 leaves room for float rounding.
    EXPECT_GE(s.CoolingTime(), -kDt * 1.001f);
    const float stopped = s.CoolingTime();
    seconds(1);
    EXPECT_FLOAT_EQ(s.CoolingTime(), stopped) << "below zero the timer stays put";
}

TEST_F(Stats, DamBodyHoldsTheCoolDownUntilTheSkillTimeRunsOut) {
    // Only a template sets damBody; the first frame already counts its skill time.
    CharacterState& s = character([](CharacterState_SO& t) {
        t.damBody = true;
        // The extra frame is used up inside character(), so 2 s are left when it returns and about
        // 1 s after the next 60 frames.
        t.damBodyTime = 2 + kDt;
        t.coolingTime = 60;
    });
    seconds(1);
    EXPECT_TRUE(s.DamBody());
    EXPECT_FLOAT_EQ(s.CoolingTime(), 60) << "damBody set: no cool-down";
    EXPECT_NEAR(s.DamBodyTime(), 1, 0.02f);
    // Runs about 0.1 s past the end of the skill time: the flag drops, and the cool-down,
    // untouched at 60 until then, starts to fall.
    seconds(1.1f);
    EXPECT_FALSE(s.DamBody()) << "cleared once the skill time is 0 or less";
    EXPECT_LT(s.CoolingTime(), 60);
    EXPECT_LT(s.DamBodyTime(), 0);
}

}  // namespace

namespace {

// Every shipped record file loads as a named CharacterState_SO with a sound threshold.
TEST(CharacterRecords, EveryShippedRecordLoadsWithANameAndAThreshold) {
    plat::World world;
    // Tells the loader which record type to expect; the static cast of its result below relies on
    // that.
    const plat::TypeInfo* type = plat::TypeRegistry::of<CharacterState_SO>();
    ASSERT_TRUE(type);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(plat::Assets::root() + "/records")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string rel = "records/" + entry.path().filename().string();
        std::string error;
        auto rec = std::static_pointer_cast<CharacterState_SO>(world.scenes().loadRecord(rel, *type, &error));
        ASSERT_TRUE(rec) << error;
        // The record's name must equal its file name without the extension, so renaming one means
        // renaming the other.
        EXPECT_EQ(rec->name, entry.path().stem().string()) << rel;
        EXPECT_GT(rec->maxHp, 0) << rel;
        EXPECT_GT(rec->maxExp, 0) << rel;
        EXPECT_FLOAT_EQ(rec->hp, rec->maxHp) << rel;
    }
    // Without this a folder holding no JSON files would pass, as the loop would check nothing.
    EXPECT_GE(files, 1) << "records/Player.json at least";
}

// A record file or a scene value the game would overflow from is refused at load with its
// JSON path and the limit, not found later as a negative level.
TEST(CharacterRecords, ALevelPastTheLimitIsRefusedWithItsPath) {
    // Supplies the record files written below, so it must be in place before anything is loaded.
    test::TempAssets assets;
    plat::World world;
    const plat::TypeInfo* type = plat::TypeRegistry::of<CharacterState_SO>();
    ASSERT_TRUE(type);
    // The largest 32-bit int, which one more level would overflow, then one value just outside
    // each end of the range.
    for (const char* level : {"2147483647", "-1", "1000001"}) {
        assets.write("records/Big.json", std::string(R"({"type": "CharacterState_SO", "maxHp": 10, "level": )") + level + "}");
        std::string error;
        EXPECT_FALSE(world.scenes().loadRecord("records/Big.json", *type, &error)) << level;
        EXPECT_NE(error.find("/level"), std::string::npos) << error;
        EXPECT_NE(error.find("0 … 1000000"), std::string::npos) << error;
    }
    // The limit itself is still accepted, so the range includes both the upper end and the values
    // below it that the message names.
    assets.write("records/Big.json", R"({"type": "CharacterState_SO", "maxHp": 10, "level": 1000000})");
    std::string error;
    EXPECT_TRUE(world.scenes().loadRecord("records/Big.json", *type, &error)) << error;
}

}  // namespace
