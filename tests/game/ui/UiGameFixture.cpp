/*
 * Builds a small game scene with a HUD in code and gives the tests the means to run it. The
 * constructor fills in the UIManager's fields, adds a player if asked, then activates the HUD and
 * runs a first frame, so a test starts with the buttons already wired. After that frames() and
 * seconds() move the scene on, screenOf() and tap() turn a widget into pointer input, and cardIn()
 * and cardsOnShow() read the slots without the cards that are being destroyed.
 */
#include "game/ui/UiGameFixture.h"

#include <cmath>

#include "platform/store/Prefs.h"
#include "platform/time/Time.h"

namespace test {

UiGame::UiGame(bool withPlayer, int cardCount) {
    // The time scale is global, and a test that ends with an open choice leaves it at 0, so it is
    // set back before anything runs.
    plat::Time::setTimeScale(1);
    world.createObject("GameManager")->addComponent<GameManager>();

    // The manager's fields are editor values: set while its object is still inactive.
    canvas = ui.canvas("HUD");
    plat::SceneObject& root = canvas->sceneObject();
    root.setActive(false);
    manager = root.addComponent<UIManager>();

    plat::Image* bg = ui.image(*canvas, "SkillBackGround", {0, 0}, {750, 1334});
    bg->sceneObject().addComponent<plat::CanvasGroup>();
    bg->sceneObject().setActive(false);
    manager->skillBackGround = bg;
    manager->skillButton1 = &ui.rect(*bg, "Slot1", glm::vec2(0.5f), {-250, 0}, {200, 300})->transform();
    manager->skillButton2 = &ui.rect(*bg, "Slot2", glm::vec2(0.5f), {0, 0}, {200, 300})->transform();
    manager->skillButton3 = &ui.rect(*bg, "Slot3", glm::vec2(0.5f), {250, 0}, {200, 300})->transform();
    for (int i = 1; i <= cardCount; ++i) {
        plat::SceneObject* t = world.createTemplateObject("Skill" + std::to_string(i));
        // Smaller than the 200 by 300 slots, so a copied card stretched to its slot would be
        // noticed by its size.
        t->addComponent<plat::UiRect>()->sizeDelta = {180, 280};
        t->addComponent<plat::Image>();
        auto* b = t->addComponent<plat::Button>();
        // The handler type is found by the card's own name, so cardCount can only go as high as
        // there are registered Skill types.
        t->addComponent(*plat::TypeRegistry::find("Skill" + std::to_string(i)));
        manager->SkillButtons.push_back(b);
    }

    manager->start = ui.image(*canvas, "Start", {0, 0}, {750, 1334});
    manager->start->takesPointer = false;  // the overlay must not hide the buttons below
    manager->settings = ui.button(*canvas, "Settings", {-300, 600}, {80, 80});
    manager->vir = ui.button(*canvas, "Vir", {-300, 500}, {80, 80});
    manager->music = ui.button(*canvas, "Music", {-300, 400}, {80, 80});
    manager->virButtonImage = {plat::Sprite::circle(), plat::Sprite::ring()};
    manager->musicButtonImage = {plat::Sprite::rounded(), plat::Sprite::solid()};
    manager->hpImage = ui.image(*canvas, "Hp", {0, 620}, {400, 30});
    manager->lv = ui.rect(*canvas, "Stage", glm::vec2(0.5f), {250, 620}, {200, 40})
                      ->sceneObject().addComponent<plat::Text>();
    plat::SceneObject& exp = ui.rect(*canvas, "Exp", glm::vec2(0.5f), {0, 570}, {400, 20})->sceneObject();
    auto* view = exp.addComponent<UserView>();
    view->fillImage = exp.addComponent<plat::Image>();
    view->lvText = ui.rect(*view, "Lv", glm::vec2(0.5f), {-240, 0}, {80, 20})->sceneObject().addComponent<plat::Text>();
    manager->userView = view;
    manager->DamBodyButton = ui.button(*canvas, "DamBody", {300, -550}, {120, 120});
    manager->DamBodySkill = ui.image(*manager->DamBodyButton, "Cooling", {0, 0}, {120, 120});
    // Lies on top of the body skill button and would otherwise take its taps.
    manager->DamBodySkill->takesPointer = false;
    manager->DamBodySkill->type = plat::ImageType::Filled;
    manager->hpImage->type = plat::ImageType::Filled;
    view->fillImage->type = plat::ImageType::Filled;
    view->fillImage->fillAmount = 0;  // an empty bar, as laid out in the HUD
    plat::SceneObject& lose = ui.image(*canvas, "Lose", {0, 0}, {600, 400})->sceneObject();
    lose.setActive(false);
    manager->Lose = &lose;
    manager->loseButton = ui.button(*lose.component<plat::UiRect>(), "Replay", {0, -100}, {200, 80});

    if (withPlayer) {
        plat::SceneObject* h = world.createObject("Player");
        hero = h->addComponent<JoyStickDemoCharacterController>();
        skillEffect = world.createObject("SkillEffect", &h->transform());
        skillEffect->setActive(false);
        hero->skillEffect = skillEffect;
        record->name = "Player";
        record->maxHp = 100;
        record->maxExp = 10;
        record->level = 1;
        // Below 0 means not running, so the body skill is ready from the first frame.
        record->damBodyTime = -1;
        record->coolingTime = -1;
        stats = world.createObject("CharacterState", &h->transform())->addComponent<CharacterState>();
        stats->characterStateSo_Temp = record;
        hero->state = stats;
    }
    root.setActive(true);
    frames(1);  // first frames: the player registers, the HUD wires its buttons
}

void UiGame::frames(int n) {
    for (; n > 0; --n) world.frame(kDt);
}

// Rounds to the nearest frame: at 60 frames a second 0.9 s is 54 frames, even if the float
// quotient falls just under it. The count does not depend on the time scale.
void UiGame::seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }

glm::vec2 UiGame::screenOf(const plat::Component& target) const {
    const plat::UiRect* r = target.component<plat::UiRect>();
    return r->canvasRect().center() * canvas->scaleFactor();
}

void UiGame::tap(const plat::Component& target) {
    // Worked out once, so press and release hit the same point even if the press moves or hides
    // the target.
    const glm::vec2 p = screenOf(target);
    ui.down(p);
    ui.up(p);
}

plat::Button* UiGame::cardIn(int slot) const {
    const plat::Transform* slots[3] = {manager->skillButton1.get(), manager->skillButton2.get(),
                                       manager->skillButton3.get()};
    for (plat::Transform* c : slots[slot]->children()) {
        // A card marked for destruction stays a child until the frame ends, so it is passed over;
        // otherwise a used card could hide the new one in the same slot.
        if (!c->sceneObject().isDestroying()) return c->sceneObject().component<plat::Button>();
    }
    return nullptr;
}

int UiGame::cardsOnShow() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += cardIn(i) != nullptr;
    return n;
}

}  // namespace test
