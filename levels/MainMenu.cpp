/*
 * Wires the title screen's buttons to their actions and keeps the Continue button in step with the
 * stored continue point. New game and Continue both tell the LevelManager which scene is coming
 * before they request the load, so that its index matches when the level runs. Whether the stored
 * scene can be loaded is tested by reading its file, with the last answer cached.
 */
#include "levels/MainMenu.h"

#include "levels/LevelManager.h"
#include "levels/SaveManager.h"
#include "platform/core/Reflector.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"

void MainMenu::onFirstFrame() {
    // A wrong count is logged but does not stop the setup: with two entries, new game and continue
    // are still wired, and a fourth entry would be ignored.
    if (buttons.size() != kButtonCount) {
        plat::Log::error("MainMenu on \"" + sceneObject().name + "\": /buttons holds " +
                         std::to_string(buttons.size()) +
                         " entries; it takes three buttons: new game, continue, exit");
    }
    void (MainMenu::*const actions[kButtonCount])() = {&MainMenu::NewGame, &MainMenu::Continue,
                                                       &MainMenu::Exit};
    for (size_t k = 0; k < kButtonCount && k < buttons.size(); ++k) {
        plat::Button* button = buttons[k].get();
        if (!button) continue;
        button->onPress.addListener(*this, actions[k]);
    }
}

void MainMenu::onFrame() {
    // The store can change under the title (a script, a test), so the button follows it.
    if (buttons.size() < 2 || !buttons[1]) return;
    const SaveManager* save = SaveManager::Instance();
    const bool can = save && CanContinueTo(save->ContinueScene());
    plat::Button& button = *buttons[1];
    // The label colour is written only when the state changes; while the button already matches,
    // its label keeps the colour it has.
    if (button.interactable == can) return;
    button.interactable = can;
    // The label greys with the button, so a disabled one does not read as pressable.
    if (auto* label = button.componentInChildren<plat::Text>()) label->color = can ? kLabelColor : kDisabledLabelColor;
}

bool MainMenu::CanContinueTo(const std::string& scene) {
    if (scene.empty()) return false;
    // The file is read again only when the name differs from the last one checked. This also keeps
    // the warning below from being logged on every frame.
    if (scene == _checkedScene) return _checkedLoadable;
    _checkedScene = scene;
    std::string text, why;
    _checkedLoadable = plat::Assets::readText("scenes/" + scene + ".json", text, why);
    if (!_checkedLoadable)
        plat::Log::warn("MainMenu: the continue point names scene \"" + scene +
                        "\", which this build does not have; Continue stays off until a level is played");
    return _checkedLoadable;
}

void MainMenu::NewGame() {
    // Erasing comes first, so nothing from the previous run, the continue point included, is left
    // when the first level starts.
    plat::Prefs::deleteAll();
    if (LevelManager* flow = LevelManager::Instance()) flow->FollowScene(kFirstLevel);
    plat::loadSceneAsync(kFirstLevel);
}

void MainMenu::Continue() {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    const std::string scene = save->ContinueScene();
    if (scene.empty()) return;
    // Has to come before the load: it copies the stage out of the store while the value is still
    // there.
    save->BeginContinue(scene);
    if (LevelManager* flow = LevelManager::Instance()) flow->FollowScene(scene);
    plat::loadSceneAsync(scene);
}

void MainMenu::Exit() { plat::Application::quit(); }

void MainMenu::reflect(plat::Reflector<MainMenu>& r) {
    r.field("buttons", &MainMenu::buttons)
        .method("NewGame", &MainMenu::NewGame)
        .method("Continue", &MainMenu::Continue)
        .method("Exit", &MainMenu::Exit);
}

static const bool registered = plat::registerComponent<MainMenu>("MainMenu");
