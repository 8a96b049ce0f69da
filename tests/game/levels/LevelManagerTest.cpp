/*
 * Runs the level flow through its whole cycle: the open check against the enemies left, going on
 * to the next scene, replaying, and restarting from the first. Each of these calls changes the
 * saved record, stage or index at once and leaves the scene load to a routine, so the tests check
 * the immediate effects first and then run frames until the new scene is active. The manager and
 * the HUD survive those loads, and the last tests check what the routines do to the HUD's panels
 * and to running tweens.
 */
#include "levels/LevelManager.h"

#include <gtest/gtest.h>

#include "game/levels/LevelsFixture.h"
#include "platform/world/ObjectPath.h"
#include "platform/input/InputState.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace {

using test::LevelWorld;

// The open check looks at the children of the scene's "Enemy" object, so tests open and close a
// level by removing and adding children there.
struct LevelFlow : LevelWorld {
    plat::SceneObject* enemyParent() { return world.findByName("Enemy"); }
    // Frames until the scene object named `marker` has been replaced by a new scene's copy
    // (a reload of the active scene keeps its name, so the name alone cannot tell).
    bool untilReloaded(const std::string& marker) {
        // The reference turns false when the old object is destroyed, which marks the moment of
        // the reload. If that has not happened within 60 frames the result is false.
        plat::Ref<plat::SceneObject> old = world.findByName(marker);
        for (int n = 0; n < 60 && old; ++n) frame();
        return !old && world.findByName(marker);
    }
    void addEnemy() { world.createObject("Ninja", &enemyParent()->transform()); }
};

// --- the level-open check ---------------------------------------------------------------

TEST_F(LevelFlow, EmptyEnemyParentOpensTheLevelOnItsFirstFrameAndNewEnemiesCloseIt) {
    frame();
    EXPECT_TRUE(flow->open);
    addEnemy();
    frame();
    EXPECT_FALSE(flow->open) << "enemies added after opening close it again";
    world.destroy(enemyParent()->child(0));
    frame();  // the enemy goes at the end of this frame
    frame();
    EXPECT_TRUE(flow->open);
}

TEST_F(LevelFlow, WithoutAnEnemyParentOpenKeepsItsValueAndTheLKeyIsIgnored) {
    world.destroy(enemyParent());
    // Destruction waits for the end of the frame, so this frame still has the parent and the ones
    // after it do not.
    frame();
    // Both values are tried, since a check that forced either one would pass with the other.
    for (bool before : {true, false}) {
        flow->open = before;
        frame();
        EXPECT_EQ(flow->open, before);
    }
    CharacterState& state = spawnPlayer();
    // The record is saved with its attack of 1 and only the live value becomes 9, so a reload
    // would show as a drop back to 1.
    save->SaveData();
    state.setAttack(9);
    world.input().queueKey(plat::Key::L);
    frame();
    EXPECT_EQ(state.Attack(), 9) << "no \"Enemy\" object: the debug key is not looked at";
}

TEST_F(LevelFlow, LKeyReloadsTheSavedRecordIntoThePlayer) {
    CharacterState& state = spawnPlayer();
    save->SaveData();
    state.setAttack(9);
    state.setShield(true);
    // This frame without the key shows that the reload below comes from the key and not from time
    // passing.
    frame();
    EXPECT_EQ(state.Attack(), 9) << "without the key nothing is reloaded";
    world.input().queueKey(plat::Key::L);
    frame();
    EXPECT_EQ(state.Attack(), 1);
    EXPECT_FALSE(state.Shield());
}

// --- next ---------------------------------------------------------------------------------

TEST_F(LevelFlow, NextSavesAFreshRecordRaisesTheStageAndLoadsTheFollowingScene) {
    CharacterState& state = spawnPlayer();
    state.setAttack(4);
    state.setHp(12);
    flow->next();
    // The record is reset and saved at once, before any scene changes.
    EXPECT_EQ(state.Attack(), 1);
    EXPECT_EQ(state.Hp(), 100);
    // Loading fills a copy, so the fixture's own record stays as it was.
    CharacterState_SO stored = *temp;
    save->Load(stored, "Player(Copy)");
    EXPECT_EQ(stored.attack, 1);
    EXPECT_EQ(stored.hp, 100);
    // The index and stage have already moved on while scene "A" is still the active one.
    EXPECT_EQ(flow->i, 1);
    EXPECT_EQ(GameManager::GetCurStageLevel(), 2);
    ASSERT_TRUE(until("B"));
    EXPECT_NE(world.findByName("InB"), nullptr);
    EXPECT_EQ(LevelManager::Instance(), flow) << "the manager survives the load it started";
}

TEST_F(LevelFlow, NextFromTheLastSceneWrapsToTheFirstAndStillRaisesTheStage) {
    world.scenes().loadNow("C");
    // The active scene and the index are separate state, so the test sets both. Index 2 is the
    // last of three, and the step to 3 wraps to 0.
    flow->i = 2;
    flow->next();
    ASSERT_TRUE(until("A"));
    EXPECT_NE(world.findByName("InA"), nullptr);
    EXPECT_EQ(flow->i, 0);
    EXPECT_EQ(GameManager::GetCurStageLevel(), 2);
}

TEST_F(LevelFlow, NextWaitsForGameTime) {
    plat::Time::setTimeScale(0);
    flow->next();
    frames(10);
    EXPECT_EQ(active(), "A") << "the 0.001 s wait stands still while time is stopped";
    plat::Time::setTimeScale(1);
    EXPECT_TRUE(until("B"));
}

TEST_F(LevelFlow, LevelIndexOutsideTheListIsLoggedAndLoadsNothing) {
    // With an empty list even index 0 is out of range, so the load is refused and the index stays
    // where it was.
    flow->level.clear();
    flow->next();
    frames(5);
    EXPECT_EQ(active(), "A");
    EXPECT_EQ(flow->i, 0);
    EXPECT_EQ(logLinesWith("outside its level list"), 1);
}

// The index comes from scene data and scripts: past its limit it is refused where it is set,
// so `next` can never overflow it; at the limit, next wraps to the first scene.
TEST_F(LevelFlow, LevelIndexPastItsLimitIsRefusedAndTheTopWraps) {
    std::string error;
    // Writes by object path are checked against the allowed range, and a refused write leaves the
    // index unchanged.
    EXPECT_FALSE(plat::ObjectPath::set(world, "$level:LevelManager.i", 2147483647, error));
    EXPECT_NE(error.find("0 … 9999"), std::string::npos) << error;
    EXPECT_FALSE(plat::ObjectPath::set(world, "$level:LevelManager.i", -1, error));
    EXPECT_EQ(flow->i, 0);
    // The limit itself is allowed but lies far beyond the list, so the following step goes to 0
    // instead of counting up.
    flow->i = LevelManager::kMaxIndex;
    flow->next();
    frames(5);
    EXPECT_EQ(flow->i, 0);
}

// --- rePlay -----------------------------------------------------------------------------------

TEST_F(LevelFlow, RePlayReloadsTheCurrentSceneAndLoadsTheFreshRecordAfterATenthOfASecond) {
    flow->i = 1;
    world.scenes().loadNow("B");
    CharacterState& state = spawnPlayer();
    state.setAttack(4);
    // The player is dead when the replay starts, so a full health straight after the call proves
    // the reset did not wait for the load.
    state.setHp(-1);
    flow->rePlay();
    EXPECT_TRUE(flow->hpMax);
    EXPECT_EQ(state.Hp(), 100) << "reset at once";
    CharacterState_SO stored = *temp;
    save->Load(stored, "Player(Copy)");
    EXPECT_EQ(stored.attack, 1);
    EXPECT_EQ(GameManager::GetCurStageLevel(), 1) << "a replay is no new stage";
    ASSERT_TRUE(untilReloaded("InB"));
    EXPECT_EQ(active(), "B");
    EXPECT_EQ(flow->i, 1);

    // The new scene's player, with a record changed before the routine's delayed load.
    CharacterState& fresh = spawnPlayer();
    fresh.setAttack(7);
    frame();
    // Guards the next check: with 0.1 s already gone, the delayed load could have replaced the 7
    // before it was looked at.
    ASSERT_LT(plat::Time::time(), 0.1);
    EXPECT_EQ(fresh.Attack(), 7) << "not yet: the routine waits 0.1 s";
    seconds(0.1f);
    EXPECT_EQ(fresh.Attack(), 1) << "the saved fresh record is loaded 0.1 s after the load began";
}

TEST_F(LevelFlow, RePlayHasNoGuardEveryCallStartsAnotherReplay) {
    flow->rePlay();
    flow->rePlay();
    // Both routines are alive together, so a caller that wants a single replay must see to that
    // itself.
    EXPECT_EQ(world.scheduler().runningRoutines(), 2u);
}

TEST_F(LevelFlow, ReplayLevel1GoesBackToTheFirstScene) {
    flow->i = 2;
    world.scenes().loadNow("C");
    // ReplayLevel1 returns a routine that does nothing by itself until it is started. It sets the
    // index before its first wait, so 0 can be checked without a frame.
    flow->startRoutine(flow->ReplayLevel1());
    EXPECT_EQ(flow->i, 0);
    EXPECT_TRUE(until("A"));
}

// --- reStart ----------------------------------------------------------------------------------

TEST_F(LevelFlow, ReStartLogsErasesEverythingAndLoadsTheFirstScene) {
    flow->i = 2;
    world.scenes().loadNow("C");
    spawnPlayer();
    // A player record, a raised stage and a plain string key fill the store, so the checks below
    // show that the erase reaches all three.
    save->SaveData();
    GameManager::UpStageLevel();
    plat::Prefs::setString("C", "B");
    flow->reStart();
    EXPECT_EQ(logLinesWith("111"), 1);
    // With nothing stored the stage reads as 1.
    EXPECT_EQ(GameManager::GetCurStageLevel(), 1);
    EXPECT_FALSE(plat::Prefs::hasKey("Player(Copy)"));
    EXPECT_FALSE(plat::Prefs::hasKey("C"));
    EXPECT_EQ(flow->i, 0);
    ASSERT_TRUE(until("A"));
}

// --- the HUD's lose panel and start overlay ------------------------------------------------------

// A HUD manager with only the lose panel and the tap-to-start overlay; it survives the
// loads as every manager does. Its first frame erases the store, as the HUD's start does.
struct LevelFlowWithHud : LevelFlow {
    UIManager* ui = nullptr;
    plat::SceneObject* lose = nullptr;
    plat::SceneObject* overlay = nullptr;
    // The panels are assigned before the HUD's first frame, and that frame runs here so its erase
    // of the store is over before a test saves anything.
    LevelFlowWithHud() {
        plat::SceneObject* hud = world.createObject("HUD");
        lose = world.createObject("Lose", &hud->transform());
        overlay = world.createObject("Start", &hud->transform());
        ui = hud->addComponent<UIManager>();
        ui->Lose = lose;
        ui->start = overlay->addComponent<plat::Image>();
        frame();
    }
};

TEST_F(LevelFlowWithHud, RePlayHidesTheLosePanelTwoTenthsOfASecondAfterTheLoadBegan) {
    ASSERT_TRUE(lose->activeLocally());
    flow->rePlay();
    // 0.15 s falls between the record load at 0.1 s and the hide at 0.2 s. The further 0.1 s below
    // brings the total to 0.25 s, past both.
    seconds(0.15f);
    EXPECT_TRUE(lose->activeLocally()) << "still showing between the record load and the hide";
    seconds(0.1f);
    EXPECT_FALSE(lose->activeLocally());
}

TEST_F(LevelFlowWithHud, ReStartShowsTheTapToStartOverlayAgainOverTheFirstScene) {
    // Press and release get a frame each, so the HUD sees a whole tap.
    world.input().queuePointerDown({10, 10});
    frame();
    world.input().queuePointerUp({10, 10});
    frame();
    ASSERT_TRUE(ui->startBool);
    ASSERT_FALSE(overlay->activeLocally()) << "the first tap dismissed it";
    world.scenes().loadNow("C");
    flow->i = 2;
    flow->reStart();
    ASSERT_TRUE(until("A"));
    // The restart has to clear the started flag as well as show the overlay, so both are checked.
    EXPECT_FALSE(ui->startBool);
    EXPECT_TRUE(overlay->activeLocally());
    frames(3);
    EXPECT_TRUE(overlay->activeLocally()) << "waits for the next tap";
}

// --- tweens across a scene switch ---------------------------------------------------------------

struct TweenCase {
    // The name labels the generated test, and start is a plain function pointer, so the lambdas
    // given for it cannot capture anything.
    const char* name;
    void (*start)(LevelManager&);
    bool killed;
};

// GoogleTest prints a failing case through this operator, giving the routine's name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const TweenCase& c) { return os << c.name; }

class TweensOnSwitch : public LevelFlow, public testing::WithParamInterface<TweenCase> {};

// Next and the replays end every tween where it stands, without its completion; the restart
// leaves them running.
TEST_P(TweensOnSwitch, AreKilledWithoutCompletingExceptOnRestart) {
    plat::SceneObject* kept = world.createObject("Kept");
    // The target outlives the scene switch, so a tween that ends here was killed by the routine
    // and not by losing its object.
    world.surviveLoads(kept);
    bool completed = false;
    plat::Tween tween = plat::Tween::scale(kept->transform(), glm::vec3(2), 5).onComplete([&] { completed = true; });
    GetParam().start(*flow);
    frames(3);
    // The handle is true only while its tween is running.
    EXPECT_EQ(bool(tween), !GetParam().killed);
    EXPECT_FALSE(completed);
    // Three frames of a five-second tween barely move the scale from 1. A tween that was finished
    // instead of stopped would have jumped to 2.
    if (GetParam().killed) EXPECT_LT(kept->transform().localScale().x, 1.1f) << "stopped where it stood";
}

INSTANTIATE_TEST_SUITE_P(Routines, TweensOnSwitch, testing::Values(
    TweenCase{"next", [](LevelManager& l) { l.next(); }, true},
    TweenCase{"rePlay", [](LevelManager& l) { l.rePlay(); }, true},
    TweenCase{"ReplayLevel1", [](LevelManager& l) { l.startRoutine(l.ReplayLevel1()); }, true},
    TweenCase{"reStart", [](LevelManager& l) { l.reStart(); }, false}),
    [](const testing::TestParamInfo<TweenCase>& info) { return std::string(info.param.name); });

}  // namespace
