/*
 * Presses a title menu's three buttons in a LevelWorld and reads what each did from the store, the
 * active scene, the stage counter and the quit flag. The fixture hands the menu its buttons and
 * then runs one frame, because the listeners are added there and an earlier press would reach
 * none. The last test builds bare menus in a world without managers to cover gaps in the button
 * list.
 */
#include "levels/MainMenu.h"

#include <gtest/gtest.h>

#include "game/levels/LevelsFixture.h"
#include "platform/services/Application.h"

namespace {

struct TitleMenu : test::LevelWorld {
    MainMenu* menu = nullptr;
    plat::Button* newGame = nullptr;
    plat::Button* continueButton = nullptr;
    plat::Button* exitButton = nullptr;

    TitleMenu() {
        assets.write("scenes/Level1.json", R"({"name": "Level1", "objects": [{"name": "Enemy"}]})");
        plat::Application::clearQuit();
        menu = world.createObject("MainMenu")->addComponent<MainMenu>();
        newGame = button("NewGame");
        continueButton = button("Continue");
        exitButton = button("Exit");
        menu->buttons = {newGame, continueButton, exitButton};
        frame();  // first frame: listeners added
    }
    ~TitleMenu() override { plat::Application::clearQuit(); }
    plat::Button* button(const char* name) {
        return world.createObject(name)->addComponent<plat::Button>();
    }
};

TEST_F(TitleMenu, NewGameErasesTheStoreAndStartsLevel1) {
    // Raises the stage to 2 first, so the 1 read after the press shows a reset and not the
    // starting value.
    GameManager::UpStageLevel();
    plat::Prefs::setString("Player(Copy)", R"({"hp":3.0})");
    newGame->press();
    EXPECT_EQ(GameManager::GetCurStageLevel(), 1);
    EXPECT_FALSE(plat::Prefs::hasKey("Player(Copy)"));
    EXPECT_TRUE(until("Level1"));
    EXPECT_FALSE(plat::Application::quitRequested());
}

TEST_F(TitleMenu, ContinueLoadsTheSceneStoredUnderScenenameAndNothingElse) {
    GameManager::UpStageLevel();
    // scenename holds a key, not a scene: continue looks up "resume" and finds "C".
    save->scenename = "resume";
    plat::Prefs::setString("resume", "C");
    frame();  // the button follows the store from the next frame
    continueButton->press();
    EXPECT_TRUE(until("C"));
    EXPECT_EQ(GameManager::GetCurStageLevel(), 2) << "continue erases nothing";
    EXPECT_FALSE(plat::Application::quitRequested());
}

TEST_F(TitleMenu, ContinueWithNothingStoredLeavesTheTitleScreen) {
    save->scenename = "resume";
    continueButton->press();
    // Five frames give a load started by the press time to show.
    frames(5);
    EXPECT_EQ(active(), "A");
    EXPECT_FALSE(world.scenes().isLoading());
}

TEST_F(TitleMenu, ExitQuitsAndTouchesNothingElse) {
    GameManager::UpStageLevel();
    exitButton->press();
    EXPECT_TRUE(plat::Application::quitRequested());
    frames(3);
    EXPECT_EQ(active(), "A");
    EXPECT_EQ(GameManager::GetCurStageLevel(), 2);
}

TEST_F(TitleMenu, LoadSceneThenContinueComesBackToTheStoredScene) {
    save->sc = "B";
    // With "A" active this stores "B" under the key "A" and sets scenename to "A", so continue
    // reads "A" and loads "B".
    save->LoadScene();  // stores "B" under the active scene's name, which becomes scenename
    frame();
    continueButton->press();
    EXPECT_TRUE(until("B"));
}

TEST(TitleMenuData, AShortButtonListIsLoggedAndWiresWhatItHas) {
    plat::World world;
    plat::Log::clearRecent();
    plat::Application::clearQuit();
    auto* menu = world.createObject("MainMenu")->addComponent<MainMenu>();
    auto* only = world.createObject("NewGame")->addComponent<plat::Button>();
    auto* exit = world.createObject("Exit")->addComponent<plat::Button>();
    menu->buttons = {only, nullptr, exit};
    world.frame(test::kDt);
    EXPECT_EQ(only->onPress.listenerCount(), 1u);
    exit->press();
    EXPECT_TRUE(plat::Application::quitRequested()) << "a missing middle button shifts nothing";
    plat::Application::clearQuit();

    auto* shortMenu = world.createObject("Menu2")->addComponent<MainMenu>();
    shortMenu->buttons = {world.createObject("B")->addComponent<plat::Button>()};
    world.frame(test::kDt);
    // Both menus ran in this world, yet one line is logged: a null entry still counts towards the
    // three.
    EXPECT_EQ(test::LevelWorld::logLinesWith("takes three buttons"), 1);
}

}  // namespace
