// The continue point: each level that starts records itself and its stage, the title's
// Continue is pressable only while one exists, and it brings back the level with its stage
// across the HUD's erase at the start of a run.
#include <gtest/gtest.h>

#include "game/levels/LevelsFixture.h"
#include "levels/MainMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

struct ContinuePoint : test::LevelWorld {
    MainMenu* menu = nullptr;
    plat::Button* continueButton = nullptr;
    plat::Text* label = nullptr;

    ContinuePoint() {
        save->scenename = "Title";
        // "D" holds a HUD manager, whose first frame erases the store, as a level's HUD does
        // at the start of a run.
        assets.write("scenes/D.json", R"({"name": "D", "objects": [{"name": "Enemy"}, {"name": "HUD",
            "components": [{"type": "UIManager"}]}]})");
        flow->level = {"A", "B", "C", "D"};
        assets.write("scenes/Title.json", R"({"name": "Title", "objects": []})");
        world.scenes().loadNow("Title");
        menu = world.createObject("MainMenu")->addComponent<MainMenu>();
        plat::SceneObject* c = world.createObject("Continue");
        continueButton = c->addComponent<plat::Button>();
        label = world.createObject("Label", &c->transform())->addComponent<plat::Text>();
        menu->buttons = {world.createObject("NewGame")->addComponent<plat::Button>(), continueButton,
                         world.createObject("Exit")->addComponent<plat::Button>()};
        frame();
    }
};

TEST_F(ContinuePoint, EachLevelStartRecordsItselfWithTheStageItShows) {
    ASSERT_TRUE(until("Title"));
    EXPECT_EQ(save->ContinueScene(), "") << "the title is no level";
    plat::Prefs::setInt(GameManager::kStageKey, 4);
    world.scenes().loadAsync("B");
    ASSERT_TRUE(until("B"));
    frame();
    EXPECT_EQ(save->ContinueScene(), "B");
    EXPECT_EQ(plat::Prefs::getInt(SaveManager::kContinueStageKey), 4);
    flow->i = 1;
    flow->next();
    ASSERT_TRUE(until("C"));
    frame();
    EXPECT_EQ(save->ContinueScene(), "C");
    EXPECT_EQ(plat::Prefs::getInt(SaveManager::kContinueStageKey), 5) << "the exit raised the stage";
}

TEST_F(ContinuePoint, RecordsOnceASceneAndAgainAfterAReplay) {
    world.scenes().loadAsync("A");
    ASSERT_TRUE(until("A"));
    frame();
    plat::Prefs::setString("Title", "overwritten");
    frames(3);
    EXPECT_EQ(save->ContinueScene(), "overwritten") << "recorded on the level's start only";
    flow->rePlay();
    for (int n = 0; n < 60 && save->ContinueScene() != "A"; ++n) frame();
    EXPECT_EQ(save->ContinueScene(), "A") << "the reloaded level is a new start";
}

struct ButtonCase {
    const char* stored;  // under the key; nullptr: nothing stored
    bool pressable;
};

class ContinueButton : public ContinuePoint, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ContinueButton, IsGreyedAndNotPressableWithoutALevelToContinue) {
    const ButtonCase c = GetParam();
    if (c.stored) plat::Prefs::setString("Title", c.stored);
    frame();
    EXPECT_EQ(continueButton->interactable, c.pressable);
    EXPECT_EQ(label->color == glm::vec4(1), c.pressable) << "the label greys with the button";
    // A press by pointer on a greyed button loads nothing.
    world.input().queuePointerDown({0, 0});
    continueButton->press();
    frames(5);
    EXPECT_EQ(active() != "Title", c.pressable);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinueButton, testing::Values(
    ButtonCase{nullptr, false},   // a fresh install or after a new game's erase
    ButtonCase{"", false},        // an empty name
    ButtonCase{"Gone", false},    // a scene this build does not have (an old save)
    ButtonCase{"C", true}));

TEST_F(ContinuePoint, AMissingSceneIsLoggedOnceNotEveryFrame) {
    plat::Prefs::setString("Title", "Gone");
    frames(10);
    EXPECT_EQ(logLinesWith("names scene \"Gone\""), 1);
}

TEST_F(ContinuePoint, ContinueBringsBackTheLevelAndItsStageAcrossTheHudErase) {
    // What the last run left: it was in "D" at stage 3.
    plat::Prefs::setString("Title", "D");
    plat::Prefs::setInt(SaveManager::kContinueStageKey, 3);
    plat::Prefs::setInt(GameManager::kStageKey, 3);
    frame();
    continueButton->press();
    EXPECT_EQ(flow->i, 3) << "the flow goes on from the continued level";
    ASSERT_TRUE(until("D"));
    frame();
    EXPECT_EQ(GameManager::GetCurStageLevel(), 3) << "restored after the HUD's erase";
    EXPECT_EQ(save->ContinueScene(), "D");
    EXPECT_EQ(plat::Prefs::getInt(SaveManager::kContinueStageKey), 3);
}

TEST_F(ContinuePoint, NewGameErasesTheContinuePointAndLevel1BecomesIt) {
    assets.write("scenes/Level1.json", R"({"name": "Level1", "objects": [{"name": "Enemy"}]})");
    flow->level = {"Level1", "B"};
    flow->i = 1;
    plat::Prefs::setString("Title", "B");
    plat::Prefs::setInt(SaveManager::kContinueStageKey, 2);
    menu->NewGame();
    EXPECT_EQ(save->ContinueScene(), "");
    EXPECT_EQ(flow->i, 0) << "a new game starts the flow from Level1 whatever i was";
    ASSERT_TRUE(until("Level1"));
    frame();
    EXPECT_EQ(save->ContinueScene(), "Level1");
    EXPECT_EQ(plat::Prefs::getInt(SaveManager::kContinueStageKey), 1);
}

TEST_F(ContinuePoint, TheFinalExitErasesItAndTheFirstLevelRecordsItself) {
    world.scenes().loadAsync("C");
    ASSERT_TRUE(until("C"));
    frame();
    ASSERT_EQ(save->ContinueScene(), "C");
    flow->reStart();
    EXPECT_EQ(save->ContinueScene(), "");
    ASSERT_TRUE(until("A"));
    frame();
    EXPECT_EQ(save->ContinueScene(), "A");
    EXPECT_EQ(plat::Prefs::getInt(SaveManager::kContinueStageKey), 1);
}

}  // namespace
