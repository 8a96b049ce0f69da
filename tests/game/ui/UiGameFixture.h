#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/TypeInfo.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/UIManager.h"
#include "ui/UserView.h"
#include "platform/ui/UiFixture.h"

namespace test {

// A HUD canvas carrying the UI manager, the skill panel with its slots, the fourteen card
// templates, the HUD widgets, a game manager and a registered player with stats.
struct UiGame {
    static constexpr float kDt = 1.f / 60;

    UiWorld ui;
    plat::World& world = ui.world;
    plat::Canvas* canvas = nullptr;
    UIManager* manager = nullptr;
    JoyStickDemoCharacterController* hero = nullptr;
    plat::SceneObject* skillEffect = nullptr;  // the hero's skill-learned effect, hidden
    CharacterState* stats = nullptr;
    std::shared_ptr<CharacterState_SO> record = std::make_shared<CharacterState_SO>();

    // withPlayer false: the HUD runs with no registered player.
    explicit UiGame(bool withPlayer = true, int cardCount = 14);

    // Runs frames (1/60 s each).
    void frames(int n);
    void seconds(float s);
    // One tap (down and up in two frames) at the centre of a UI object.
    void tap(const plat::Component& target);
    glm::vec2 screenOf(const plat::Component& target) const;

    plat::SceneObject& panel() const { return manager->skillBackGround->sceneObject(); }
    plat::CanvasGroup& panelGroup() const { return *panel().component<plat::CanvasGroup>(); }
    // The card copy under slot i (0..2), or null.
    plat::Button* cardIn(int slot) const;
    int cardsOnShow() const;
};

}  // namespace test
