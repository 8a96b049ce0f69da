/*
 * Checks the game manager's contract: one registered instance, a stage counter kept in the
 * preference store, the player reference, the jump timer, the pause keys and the screenshot names.
 * The fixture owns a world that moves only when a test calls frame(), so checks placed before and
 * after a frame tell what happens at once from what needs an update. The stage functions and
 * screenshot names are static and are tested without a manager object. The preference store and
 * the log outlive a single world, so tests erase them, clear them or compare counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "platform/input/InputState.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

// Searches the whole recent log, which may hold lines from earlier steps, so callers compare the
// count before and after instead of expecting an absolute number.
int logLinesWith(const std::string& text) {
    const auto& lines = plat::Log::recent();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The store is erased on both sides of a test: before, so that a leftover stage counter cannot
// change the defaults, and after, so that nothing written here reaches the next test.
struct Managers : testing::Test {
    plat::World world;
    Managers() {
        plat::Prefs::deleteAll();
        plat::Application::setDataPath(testing::TempDir() + "bladebloom-managers");
    }
    ~Managers() override { plat::Prefs::deleteAll(); }
    GameManager* makeManager() {
        return world.createObject("GameManager")->addComponent<GameManager>();
    }
    void frame(float dt = 1.f / 60) { world.frame(dt); }
};

TEST_F(Managers, FirstCopyRegistersLaterCopiesRemoveTheirWholeObject) {
    GameManager* first = makeManager();
    // Held through a Ref, which turns false once its object is destroyed; a plain pointer would
    // dangle after the frame below.
    plat::Ref<plat::SceneObject> second = &makeManager()->sceneObject();
    world.createObject("Child", &second->transform());
    // No frame has run yet, so registration must not wait for the first update.
    EXPECT_EQ(GameManager::Instance(), first);
    frame();
    EXPECT_FALSE(second) << "the duplicate's object goes at the end of its first frame";
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_TRUE(world.survivesLoads(first->sceneObject()));
}

TEST_F(Managers, DestroyedInstanceCountsAbsentAndTheNextOneRegisters) {
    GameManager* first = makeManager();
    world.destroy(&first->sceneObject());
    frame();
    EXPECT_FALSE(GameManager::IsInitialized());
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager* next = makeManager();
    EXPECT_EQ(GameManager::Instance(), next);
}

TEST_F(Managers, StageCounterDefaultsToOneAndErasingBringsItBack) {
    EXPECT_EQ(GameManager::GetCurStageLevel(), 1);
    GameManager::UpStageLevel();
    GameManager::UpStageLevel();
    EXPECT_EQ(GameManager::GetCurStageLevel(), 3);
    // The key is spelled out instead of using kStageKey, so renaming the constant's value, which
    // would orphan saved counters, fails here.
    EXPECT_EQ(plat::Prefs::getInt("STAGE_LEVEL_a"), 3);
    plat::Prefs::deleteAll();
    EXPECT_EQ(GameManager::GetCurStageLevel(), 1);
}

// Another program may have written the store: a counter outside its range is read as a fresh
// game's and said once; one at the top stays there instead of wrapping negative.
TEST_F(Managers, StageCounterOutsideItsRangeIsRefusedAndTheTopIsKept) {
    const int before = logLinesWith("stage counter");
    // The largest int, zero and a negative number are all outside the accepted range, and adding
    // one to the first would overflow.
    for (int stored : {2147483647, 0, -5}) {
        plat::Prefs::setInt(GameManager::kStageKey, stored);
        EXPECT_EQ(GameManager::GetCurStageLevel(), 1) << stored;
        EXPECT_EQ(GameManager::GetCurStageLevel(), 1) << stored;
        // The step starts from the substituted 1, not from the stored value, so all three cases
        // end at 2.
        GameManager::UpStageLevel();
        EXPECT_EQ(GameManager::GetCurStageLevel(), 2) << stored;
    }
    // There are two reads and one step per value but only one line for it: 3 values give 3 lines,
    // not 6 or 9.
    EXPECT_EQ(logLinesWith("stage counter") - before, 3) << "one line per refused value";
    plat::Prefs::setInt(GameManager::kStageKey, GameManager::kMaxStage);
    GameManager::UpStageLevel();
    EXPECT_EQ(GameManager::GetCurStageLevel(), GameManager::kMaxStage);
}

TEST_F(Managers, NewPlayerReplacesTheOldOneWhichCountsAbsentOnceDestroyed) {
    GameManager* gm = makeManager();
    auto* p1 = world.createObject("Player")->addComponent<JoyStickDemoCharacterController>();
    frame();
    // The player registers itself during its first frame, so the manager's reference is compared
    // only after one has run.
    EXPECT_EQ(gm->Player.get(), p1);
    world.destroy(&p1->sceneObject());
    frame();
    EXPECT_FALSE(gm->Player);
    auto* p2 = world.createObject("Player")->addComponent<JoyStickDemoCharacterController>();
    frame();
    EXPECT_EQ(gm->Player.get(), p2);
}

// JumpBool is false while a jump is in progress. Only then does the timer add the frame time: four
// frames of 0.1 s give 0.4 and the jump goes on, the fifth reaches 0.5, which sets JumpBool again
// and returns the timer to 0.
TEST_F(Managers, JumpEndsInTheFirstFrameAtHalfASecondAndIdleTimeDoesNotGrow) {
    GameManager* gm = makeManager();
    frame(0.1f);
    EXPECT_EQ(gm->JumpTime, 0) << "no jump: the timer stands";
    gm->JumpBool = false;
    for (int i = 0; i < 4; ++i) frame(0.1f);
    EXPECT_FALSE(gm->JumpBool);
    EXPECT_NEAR(gm->JumpTime, 0.4f, 1e-5f);
    frame(0.1f);
    EXPECT_TRUE(gm->JumpBool);
    EXPECT_EQ(gm->JumpTime, 0);
}

TEST_F(Managers, CaptureKeyStopsTimeAndReportsFailureWhenNothingCanCapture) {
    makeManager();
    // Empties the log so that the search below sees only what the key press produced.
    plat::Log::clearRecent();
    world.input().queueKey(plat::Key::P);
    frame();
    EXPECT_EQ(plat::Time::timeScale(), 0);
    bool failed = false, succeeded = false;
    for (const auto& line : plat::Log::recent()) {
        failed |= line.find("***截图失败:") != std::string::npos;
        succeeded |= line.find("***截图成功") != std::string::npos;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded) << "a capture that did not happen is never reported as success";
    // P and K in the same frame: P first, so time ends up running.
    world.input().queueKey(plat::Key::P);
    world.input().queueKey(plat::Key::K);
    // Time stands still since the first P, yet this frame must still read keys, or K could never
    // resume the game.
    frame();
    EXPECT_EQ(plat::Time::timeScale(), 1);
}

TEST(ScreenshotNames, FolderAndFileFollowDataPathProductAndScreenSize) {
    plat::World world;
    world.input().setScreenSize(1280, 720);
    std::string folder = GameManager::ScreenshotFolder();
    EXPECT_NE(folder.find("/Bladebloom_Screenshot/1280x720"), std::string::npos) << folder;
    std::string name = GameManager::ScreenshotName();
    // 9 characters of size prefix, 36 for the middle part and 4 for the extension make 49.
    EXPECT_EQ(name.size(), std::string("1280x720_").size() + 36 + 4);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(name.rfind("1280x720_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
}

}  // namespace
