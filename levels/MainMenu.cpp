#include "levels/MainMenu.h"

#include "levels/SaveManager.h"
#include "platform/core/Reflector.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"

void MainMenu::onFirstFrame() {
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

void MainMenu::NewGame() {
    plat::Prefs::deleteAll();
    plat::loadSceneAsync(kFirstLevel);
}

void MainMenu::Continue() {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    const std::string scene = plat::Prefs::getString(save->scenename);
    if (!scene.empty()) plat::loadSceneAsync(scene);
}

void MainMenu::Exit() { plat::Application::quit(); }

void MainMenu::reflect(plat::Reflector<MainMenu>& r) {
    r.field("buttons", &MainMenu::buttons)
        .method("NewGame", &MainMenu::NewGame)
        .method("Continue", &MainMenu::Continue)
        .method("Exit", &MainMenu::Exit);
}

static const bool registered = plat::registerComponent<MainMenu>("MainMenu");
