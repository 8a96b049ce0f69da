#include "levels/SaveManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/levels/LevelsFixture.h"
#include "platform/store/TempDir.h"

namespace {

using test::LevelWorld;

// A record in which every field differs from heroTemplate() and from the defaults: whole
// numbers, fractions that have no short binary form, a negative timer, every flag set.
CharacterState_SO everyFieldChanged() {
    CharacterState_SO r;
    r.maxHp = 115;
    r.hp = 97.25f;
    r.maxExp = 8.1f;
    r.exp = 0.3f;
    r.level = 7;
    r.def = 0.6f;
    r.attack = 1.3f;
    r.speedUp = true;
    r.speed = 1.9f;
    r.fireBall = true;
    r.thunderBall = true;
    r.fireBallDam = 1.4f;
    r.poiBallDam = 1.2f;
    r.thunderBallDam = 1.6f;
    r.shield = true;
    r.hpUp = true;
    r.hZ = true;
    r.invincibility = true;
    r.poiBall = true;
    r.attack1 = true;
    r.jianqi = true;
    r.bloodthirstyv = true;
    r.bloodthirstyValue = 0.5f;
    r.sprintDis = 1.15f;
    r.damBody = true;
    r.damBodyTime = -0.0166f;
    r.coolingTime = 42.5f;
    return r;
}

void expectSameStats(CharacterState_SO& a, CharacterState_SO& b) {
    auto fa = a.jsonFields();
    auto fb = b.jsonFields();
    for (size_t k = 0; k < fa.size(); ++k) {
        SCOPED_TRACE(std::string(fa[k].key));
        std::visit(
            [&](auto* pa) {
                auto* pb = std::get<std::remove_reference_t<decltype(pa)>>(fb[k].target);
                EXPECT_EQ(*pa, *pb);
            },
            fa[k].target);
    }
}

struct SaveManagerTest : LevelWorld {};

TEST_F(SaveManagerTest, StoresTheRecordAsOneLineOfItsStatsInOrderAndReadsEveryFieldBack) {
    CharacterState_SO saved = everyFieldChanged();
    saved.name = "Player(Copy)";  // the name is the key, never a member
    save->Save(saved, "slot");
    EXPECT_EQ(plat::Prefs::getString("slot"),
              R"({"maxHp":115.0,"hp":97.25,"maxExp":8.1,"exp":0.3,"level":7,"def":0.6,"attack":1.3,)"
              R"("speedUp":true,"speed":1.9,"fireBall":true,"thunderBall":true,"fireBallDam":1.4,)"
              R"("poiBallDam":1.2,"thunderBallDam":1.6,"shield":true,"hpUp":true,"hZ":true,)"
              R"("invincibility":true,"poiBall":true,"attack1":true,"jianqi":true,"bloodthirstyv":true,)"
              R"("bloodthirstyValue":0.5,"sprintDis":1.15,"damBody":true,"damBodyTime":-0.0166,)"
              R"("coolingTime":42.5})");

    CharacterState_SO loaded = *test::heroTemplate();
    save->Load(loaded, "slot");
    expectSameStats(loaded, saved);
    EXPECT_EQ(loaded.name, "Player") << "loading never renames the record";
}

TEST_F(SaveManagerTest, LoadChangesOnlyTheFieldsTheTextNamesInAnyNumberForm) {
    plat::Prefs::setString("slot", R"({"hp":4.5e1,"level":3.0,"shield":true,"colour":"red"})");
    CharacterState_SO record = *test::heroTemplate();
    CharacterState_SO expected = record;
    expected.hp = 45;
    expected.level = 3;
    expected.shield = true;
    save->Load(record, "slot");
    expectSameStats(record, expected);
    EXPECT_EQ(test::LevelWorld::logLinesWith("SaveManager"), 0) << "an unknown member is no error";
}

TEST_F(SaveManagerTest, NoStoredKeyChangesNothingAndSaysNothing) {
    CharacterState_SO record = everyFieldChanged();
    CharacterState_SO before = record;
    save->Load(record, "never-written");
    expectSameStats(record, before);
    EXPECT_EQ(test::LevelWorld::logLinesWith("SaveManager"), 0);
}

struct Malformed {
    const char* why;
    const char* text;
};

class MalformedRecord : public SaveManagerTest, public testing::WithParamInterface<Malformed> {};

// A damaged save is refused whole: the record keeps every value, the stored text is left
// where it was for a developer to look at, and one line says what was wrong.
TEST_P(MalformedRecord, IsRefusedWithOneLogLineAndLeftInTheStore) {
    plat::Prefs::setString("Player(Copy)", GetParam().text);
    CharacterState_SO record = everyFieldChanged();
    CharacterState_SO before = record;
    save->Load(record, "Player(Copy)");
    expectSameStats(record, before);
    EXPECT_EQ(test::LevelWorld::logLinesWith("SaveManager"), 1);
    EXPECT_EQ(test::LevelWorld::logLinesWith("\"Player(Copy)\""), 1) << "the line names the key";
    EXPECT_EQ(plat::Prefs::getString("Player(Copy)"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedRecord, testing::Values(
    Malformed{"cut off mid-way", R"({"maxHp":100.0,"hp":5)"},
    Malformed{"not JSON at all", "garbage"},
    Malformed{"an array, not an object", "[1,2,3]"},
    // The first members are fine: none of them may be applied before the bad one is met.
    Malformed{"a flag written as a string", R"({"hp":1.0,"maxHp":2.0,"shield":"yes"})"},
    Malformed{"a level that is not whole", R"({"hp":1.0,"level":2.5})"},
    Malformed{"a level beyond 32 bits", R"({"hp":1.0,"level":4294967296})"},
    // Fits an int but not the game: a level-up from here would wrap negative.
    Malformed{"a level past the game's limit", R"({"hp":1.0,"level":2147483647})"},
    Malformed{"a negative level", R"({"hp":1.0,"level":-3})"},
    Malformed{"a number as null", R"({"hp":null})"}));

TEST_F(SaveManagerTest, UnwritableRecordKeepsTheLastGoodSave) {
    CharacterState_SO good = everyFieldChanged();
    save->Save(good, "slot");
    const std::string before = plat::Prefs::getString("slot");
    CharacterState_SO bad = good;
    bad.hp = std::numeric_limits<float>::quiet_NaN();
    save->Save(bad, "slot");
    EXPECT_EQ(plat::Prefs::getString("slot"), before);
    EXPECT_EQ(test::LevelWorld::logLinesWith("not saved"), 1);
}

TEST_F(SaveManagerTest, SaveDataAndLoadDataUseThePlayersWorkingRecordUnderItsName) {
    CharacterState& state = spawnPlayer();
    state.setAttack(3.5f);
    state.setShield(true);
    save->SaveData();
    ASSERT_TRUE(plat::Prefs::hasKey("Player(Copy)"));

    // Another run of the scene: a fresh working record, then the saved one loaded over it.
    state.RestStatus();
    EXPECT_EQ(state.Attack(), 1);
    save->LoadData();
    EXPECT_EQ(state.Attack(), 3.5f);
    EXPECT_TRUE(state.Shield());
    EXPECT_EQ(state.characterStateSo->name, "Player(Copy)");
}

TEST_F(SaveManagerTest, WithoutARegisteredPlayerSaveDataAndLoadDataDoNothing) {
    save->SaveData();
    save->LoadData();
    EXPECT_FALSE(plat::Prefs::hasKey("Player(Copy)"));
    EXPECT_FALSE(plat::Prefs::hasKey(""));
}

TEST_F(SaveManagerTest, LoadSceneStoresScUnderTheActiveScenesName) {
    save->sc = "C";
    save->LoadScene();
    EXPECT_EQ(save->scenename, "A");
    EXPECT_EQ(plat::Prefs::getString("A"), "C");
}

// Save reaches the disk at once, so the next run reads the same record back; LoadScene
// leaves its entry for the next flush.
TEST_F(SaveManagerTest, SaveFlushesTheStoreForTheNextRunAndLoadSceneDoesNot) {
    test::TempDir dir;
    ASSERT_TRUE(plat::Prefs::open(dir.path().string()));
    CharacterState_SO record = everyFieldChanged();
    save->Save(record, "slot");
    EXPECT_FALSE(plat::Prefs::store().hasUnsavedChanges());
    save->LoadScene();
    EXPECT_TRUE(plat::Prefs::store().hasUnsavedChanges());

    // Another run: a store that was never flushed again, opened from the file.
    plat::PreferenceStore nextRun;
    ASSERT_TRUE(nextRun.open((dir.path() / plat::Prefs::fileName).string()));
    EXPECT_FALSE(nextRun.hasKey("A")) << "LoadScene's entry is not on disk yet";
    plat::Prefs::close();
    plat::Prefs::setString("slot", nextRun.getString("slot"));
    CharacterState_SO loaded = *test::heroTemplate();
    save->Load(loaded, "slot");
    expectSameStats(loaded, record);
}

TEST_F(SaveManagerTest, SaveAndLoadAreCallableByNameWithARecordAndAKey) {
    CharacterState& state = spawnPlayer();
    const plat::TypeInfo* type = save->typeInfo();
    plat::Value result;
    const plat::Value args[] = {plat::ObjectView{plat::TypeRegistry::of<CharacterState_SO>(),
                                                 state.characterStateSo.get()},
                                plat::Value(std::string("byName"))};
    ASSERT_TRUE(type->method("Save")->call(save, args, result));
    EXPECT_TRUE(plat::Prefs::hasKey("byName"));
    const plat::Value wrong[] = {plat::Value(1), plat::Value(std::string("byName"))};
    EXPECT_FALSE(type->method("Load")->call(save, wrong, result)) << "a number is no record";
}

}  // namespace
