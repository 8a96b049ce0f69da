#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"

namespace {

using glm::vec2;

// A reference-size screen (one canvas unit per pixel) with a HUD canvas holding two
// buttons side by side, A at (275, 667) and B at (475, 667), each 100 × 100.
struct Buttons : testing::Test {
    test::UiWorld ui;
    plat::Canvas* hud = ui.canvas("Hud");
    plat::Button* a = ui.button(*hud, "A", {-100, 0}, {100, 100});
    plat::Button* b = ui.button(*hud, "B", {100, 0}, {100, 100});
    std::vector<std::string> log;
    const vec2 atA{275, 667}, atB{475, 667}, nowhere{60, 60};

    Buttons() {
        a->onPress.addListener([this] { log.push_back("a1"); });
        a->onPress.addListener([this] { log.push_back("a2"); });
        b->onPress.addListener([this] { log.push_back("b"); });
        ui.frame();
    }
};

TEST_F(Buttons, PressIsDownAndUpOverTheSameButtonListenersInOrder) {
    ui.down(atA);
    EXPECT_TRUE(log.empty()) << "pointer down alone is no press";
    EXPECT_TRUE(a->isPressedVisual());
    ui.up(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_FALSE(a->isPressedVisual());
}

TEST_F(Buttons, DownAndUpInOneFrameIsAPress) {
    ui.world.input().queuePointerDown(atB);
    ui.world.input().queuePointerUp(atB);
    ui.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(Buttons, DragOffOrOntoAnotherButtonPressesNothing) {
    ui.down(atA);
    ui.move(atB);
    EXPECT_FALSE(a->isPressedVisual()) << "the tint leaves with the pointer";
    ui.up(atB);
    ui.down(nowhere);
    ui.up(atA);
    EXPECT_TRUE(log.empty());
    ui.down(atA);
    ui.move(nowhere);
    ui.move(atA);  // back over it before release: still a press
    ui.up(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(Buttons, NotInteractableButtonsTakeThePressAndDoNothing) {
    a->interactable = false;
    ui.click(atA);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->tint(), a->disabledColor);
    // Becoming interactable between down and up does not turn that press into a click.
    ui.down(atA);
    a->interactable = true;
    ui.up(atA);
    EXPECT_TRUE(log.empty());
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(Buttons, LosingInteractableDuringThePressCancelsIt) {
    ui.down(atA);
    a->interactable = false;
    ui.up(atA);
    EXPECT_TRUE(log.empty());
}

TEST_F(Buttons, CanvasGroupRules) {
    auto* group = a->sceneObject().parent()->addComponent<plat::CanvasGroup>();  // on the HUD
    group->interactable = false;
    ui.click(atA);
    ui.click(atB);
    EXPECT_TRUE(log.empty()) << "a non-interactable group locks every button under it";
    EXPECT_FALSE(b->isInteractable());
    group->setEnabled(false);
    EXPECT_TRUE(b->isInteractable()) << "a disabled group does nothing";
    group->setEnabled(true);
    group->interactable = true;
    group->alpha = 0;
    ui.click(atB);
    EXPECT_EQ(log, (std::vector<std::string>{"b"})) << "alpha alone does not stop presses";
    group->blocksRaycasts = false;
    EXPECT_EQ(ui.ui().raycast(atB), nullptr);
}

TEST_F(Buttons, TopMostRaycastTargetGetsThePress) {
    // A later sibling covers A: it is drawn on top and takes A's presses.
    plat::Image* cover = ui.image(*hud, "Cover", {-100, 0}, {60, 60});
    ui.click(atA);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ui.ui().raycast(atA), cover);
    cover->takesPointer = false;
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
    log.clear();
    // A child of the button (its label) passes the press up to the button.
    plat::Image* icon = ui.image(*a, "Icon", {0, 0}, {50, 50});
    EXPECT_EQ(ui.ui().raycast(atA), icon);
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(Buttons, CanvasesOfHigherSortOrderAreOnTop) {
    plat::Canvas* popup = ui.canvas("Popup", 5);
    plat::Button* over = ui.button(*popup, "Over", {-100, 0}, {100, 100});
    over->onPress.addListener([this] { log.push_back("over"); });
    plat::Canvas* below = ui.canvas("Below", -1);
    ui.button(*below, "Under", {0, 0}, {600, 300})->onPress.addListener([this] { log.push_back("under"); });
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"over"}));
    popup->sortOrder = -5;
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"over", "a1", "a2"}))
        << "below the HUD now: the HUD's button gets it";
    popup->sceneObject().setActive(false);
    b->sceneObject().setActive(false);
    ui.click(atB);
    EXPECT_EQ(log.back(), "under") << "hidden objects take no presses; lower canvases get them";
}

TEST_F(Buttons, PressesNeverHideThePointerFromGameCode) {
    ui.world.input().queuePointerDown(atA);
    ui.frame();
    EXPECT_TRUE(ui.world.input().pointerDown()) << "the joystick sees the press on a button";
    ui.world.input().queuePointerUp(atA);
    ui.frame();
    EXPECT_TRUE(ui.world.input().pointerUp());
    EXPECT_EQ(log.size(), 2u);
}

// A second finger presses a button while the first is held elsewhere (the joystick); the
// game code's pointer never sees that touch.
TEST_F(Buttons, TheButtonTouchPressesWhileThePointerIsHeld) {
    plat::InputState& in = ui.world.input();
    ui.down(nowhere);
    in.queueButtonTouchDown(atB);
    ui.frame();
    EXPECT_TRUE(b->isPressedVisual());
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), nowhere);
    in.queueButtonTouchUp(atB);
    ui.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(in.pointerUp()) << "the joystick's finger is still down";
    // Both at once, on different buttons: each press is its own.
    in.queuePointerUp(atA);
    ui.frame();
    EXPECT_TRUE(log.size() == 1) << "the pointer went down on no button";
    ui.down(atA);
    in.queueButtonTouchDown(atB);
    ui.frame();
    in.queueButtonTouchMove(nowhere);
    in.queueButtonTouchUp(nowhere);
    in.queuePointerUp(atA);
    ui.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a1", "a2"})) << "the touch dragged off B presses nothing";
}

// The button a press belongs to is the one under where it went down, also when the press's
// moves came in its own frame: as if they came a frame later.
TEST_F(Buttons, APressMovedInItsOwnFrameBelongsToTheButtonItWentDownOn) {
    plat::InputState& in = ui.world.input();
    in.queuePointerDown(atA);
    in.queuePointerMove(nowhere);
    ui.frame();
    EXPECT_FALSE(a->isPressedVisual()) << "the pointer is off A now";
    ui.move(atA);
    EXPECT_TRUE(a->isPressedVisual());
    ui.up(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
    // Down on nowhere and moved onto B in one frame: B was never pressed.
    log.clear();
    in.queuePointerDown(nowhere);
    in.queuePointerMove(atB);
    ui.frame();
    ui.up(atB);
    EXPECT_TRUE(log.empty());
    // The same for the button-only touch.
    in.queueButtonTouchDown(atB);
    in.queueButtonTouchMove(atA);
    ui.frame();
    in.queueButtonTouchMove(atB);
    ui.frame();
    in.queueButtonTouchUp(atB);
    ui.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(Buttons, ListenersMayChangeTheListDuringAPress) {
    a->onPress.removeAllListeners();
    a->onPress.addListener([this] {
        log.push_back("first");
        a->onPress.addListener([this] { log.push_back("added"); });
    });
    a->onPress.addListener([this] {
        log.push_back("clears");
        a->onPress.removeAllListeners();
    });
    a->onPress.addListener([this] { log.push_back("never"); });
    ui.click(atA);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "clears"}));
}

TEST_F(Buttons, DestroyedButtonMidPressIsForgotten) {
    ui.down(atA);
    ui.world.destroy(&a->sceneObject());
    ui.frame();
    ui.up(atA);
    EXPECT_TRUE(log.empty());
}

TEST_F(Buttons, CopiesKeepSettingsButNotListeners) {
    a->interactable = false;
    plat::SceneObject* copy = ui.world.instantiate(a->sceneObject(), &hud->transform());
    auto* c = copy->component<plat::Button>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->interactable);
    EXPECT_EQ(c->onPress.listenerCount(), 0u);
    EXPECT_EQ(copy->component<plat::UiRect>()->anchoredPosition, vec2(-100, 0));
}

TEST_F(Buttons, PressedTintFollowsTheHeldPress) {
    EXPECT_EQ(a->tint(), a->normalColor);
    ui.down(atA);
    EXPECT_EQ(a->tint(), a->pressedColor);
    plat::UiItem seen;
    ui.ui().walk(*hud, [&](const plat::UiItem& item) {
        if (item.graphic == a->graphic()) seen = item;
    });
    EXPECT_EQ(seen.tint, a->pressedColor) << "the renderer draws the target graphic tinted";
    ui.up(atA);
    EXPECT_EQ(a->tint(), a->normalColor);
}

}  // namespace
