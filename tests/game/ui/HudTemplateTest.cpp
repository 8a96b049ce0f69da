/*
 * Loads the HUD template into a fresh world for each test and checks it against what UIManager
 * expects to find. The fixture finds the manager on the template's root object, and the tests
 * follow its references to the canvas, the cards, the choice panel, the toggles and the bars. They
 * check where those objects sit and their starting state, as well as that the references are set.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIManager.h"
#include "ui/UserView.h"

namespace {

// The HUD as scenes include it: every reference the manager needs, on the objects that
// must carry them.
struct HudTemplate : testing::Test {
    plat::World world;
    UIManager* ui = nullptr;

    void SetUp() override {
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate("templates/HUD.json", &error);
        // A failed assertion here ends SetUp and skips the test body, so the tests can use ui
        // without checking it.
        ASSERT_NE(t, nullptr) << error;
        plat::SceneObject* hud = world.instantiate(*t);
        ui = hud->component<UIManager>();
        ASSERT_NE(ui, nullptr);
        world.frame(1.f / 60);
    }
    // Walks up the parents from the component's own object, so the manager's object itself also
    // counts as inside.
    bool under(const plat::Component& c) const {
        for (plat::SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
            if (o == &ui->sceneObject()) return true;
        }
        return false;
    }
};

TEST_F(HudTemplate, IsAnOverlayCanvasExpandingFromThePortraitReference) {
    auto* canvas = ui->component<plat::Canvas>();
    auto* scaler = ui->component<plat::CanvasScaler>();
    ASSERT_TRUE(canvas && scaler);
    EXPECT_EQ(canvas->renderMode, plat::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(scaler->scaleMode, plat::ScaleMode::ExpandFromReference);
    EXPECT_EQ(scaler->referenceResolution, glm::vec2(750, 1334));
}

TEST_F(HudTemplate, OffersTheFourteenCardsInOrderWithTheirOwnComponents) {
    // Asserted rather than expected, since the loop below indexes all fourteen entries.
    ASSERT_EQ(ui->SkillButtons.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        // The list counts from 0 and the type names from 1, so entry 0 must carry Skill1 and entry
        // 13 Skill14.
        const std::string name = "Skill" + std::to_string(i + 1);
        ASSERT_TRUE(ui->SkillButtons[i]) << i;
        const plat::SceneObject& card = ui->SkillButtons[i]->sceneObject();
        EXPECT_TRUE(card.isTemplate()) << name << ": a template, not a live object";
        EXPECT_NE(card.componentOfType(*plat::TypeRegistry::find(name)), nullptr) << name;
        // One card component each: a second would apply two skills.
        int cards = 0;
        for (int k = 1; k <= 14; ++k) {
            cards += card.componentOfType(*plat::TypeRegistry::find("Skill" + std::to_string(k))) != nullptr;
        }
        EXPECT_EQ(cards, 1) << name;
    }
}

TEST_F(HudTemplate, TheChoicePanelIsHiddenWithACanvasGroupAndItsThreeSlots) {
    ASSERT_TRUE(ui->skillBackGround);
    // The panel's own flag is read, so the result does not depend on whether its parents are
    // active.
    EXPECT_FALSE(ui->skillBackGround->sceneObject().activeLocally());
    EXPECT_NE(ui->skillBackGround->component<plat::CanvasGroup>(), nullptr);
    for (plat::Transform* slot : {ui->skillButton1.get(), ui->skillButton2.get(), ui->skillButton3.get()}) {
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->parent(), &ui->skillBackGround->transform());
        // The slots start empty because the cards offered at a level-up are placed under them as
        // children.
        EXPECT_EQ(slot->childCount(), 0);
    }
}

TEST_F(HudTemplate, WiresEveryHudWidgetInsideTheCanvas) {
    // The widgets have different types, so they are gathered as base pointers to share one null
    // and ancestry check.
    const plat::Component* widgets[] = {ui->start.get(),   ui->settings.get(),     ui->vir.get(),
                                        ui->music.get(),   ui->hpImage.get(),      ui->lv.get(),
                                        ui->userView.get(), ui->DamBodyButton.get(), ui->DamBodySkill.get(),
                                        ui->loseButton.get()};
    for (const plat::Component* w : widgets) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(under(*w)) << w->sceneObject().name;
    }
    ASSERT_TRUE(ui->Lose);
    EXPECT_FALSE(ui->Lose->activeLocally());
    // The button must be a direct child of the lose panel, not merely somewhere below it.
    EXPECT_EQ(ui->loseButton->sceneObject().parent(), ui->Lose.get());
    EXPECT_TRUE(ui->userView->fillImage && ui->userView->lvText);
    EXPECT_EQ(ui->virButtonImage.size(), 2u);
    EXPECT_EQ(ui->musicButtonImage.size(), 2u);
    EXPECT_NE(ui->virButtonImage[0], ui->virButtonImage[1]) << "on and off must look different";
    EXPECT_NE(ui->musicButtonImage[0], ui->musicButtonImage[1]);
    // The toggles' state in words, on the toggle (a press on the words presses it).
    auto within = [](const plat::Component& c, const plat::Component& of) {
        for (const plat::SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
            if (o == &of.sceneObject()) return true;
        }
        return false;
    };
    ASSERT_TRUE(ui->virLabel && ui->musicLabel);
    EXPECT_TRUE(within(*ui->virLabel, *ui->vir));
    EXPECT_TRUE(within(*ui->musicLabel, *ui->music));
    // The toggle is activated first so that the hit test can find it; the position is read after
    // that.
    ui->vir->sceneObject().setActive(true);
    const glm::vec3 words = ui->virLabel->component<plat::UiRect>()->position();
    // The point lies on the label, yet the button returned must be the toggle above it in the
    // tree. A label that kept the press to itself would fail here.
    EXPECT_EQ(world.system<plat::UiSystem>().buttonAt(glm::vec2(words)), ui->vir.get());
}

TEST_F(HudTemplate, TheBarsAreFillImagesAndTheOverlaysLetPressesThrough) {
    for (plat::Image* bar : {ui->hpImage.get(), ui->DamBodySkill.get(), ui->userView->fillImage.get()}) {
        // Only an image of the filled type is drawn in part by its fill amount; another type would
        // show a full bar at any value.
        EXPECT_EQ(bar->type, plat::ImageType::Filled) << bar->sceneObject().name;
    }
    EXPECT_FALSE(ui->start->takesPointer) << "the start overlay would swallow the first tap";
    EXPECT_FALSE(ui->DamBodySkill->takesPointer) << "the cool-down fill would hide its button";
}

}  // namespace
