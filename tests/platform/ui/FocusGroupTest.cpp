/*
 * Drives keyboard and controller focus through whole frames and reads the result back. The fixture
 * puts a focus group on each of two canvases and records the object name of each button pressed. A
 * test queues keys through keys(), which runs the frame that handles them, then compares
 * focused(), the buttons' focus visuals and the recorded names. Focus carries over from one keys()
 * call to the next, so the calls inside a test depend on their order.
 */
#include "platform/ui/FocusGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"

namespace {

using plat::Key;

// A menu of three buttons (the middle one starts not interactable) under a focus group, and
// a second group's one button on another canvas, switched off at first.
struct Menu : testing::Test {
    test::UiWorld ui;
    plat::Canvas* menuCanvas = ui.canvas("Menu");
    plat::FocusGroup* group = menuCanvas->sceneObject().addComponent<plat::FocusGroup>();
    plat::Button* first = ui.button(*menuCanvas, "First", {0, 200}, {200, 80});
    plat::Button* middle = ui.button(*menuCanvas, "Middle", {0, 0}, {200, 80});
    plat::Button* last = ui.button(*menuCanvas, "Last", {0, -200}, {200, 80});
    plat::Canvas* popupCanvas = ui.canvas("Popup", 1);
    plat::Button* popupButton = ui.button(*popupCanvas, "Ok", {0, 0}, {200, 80});
    std::vector<std::string> pressed;

    Menu() {
        middle->interactable = false;
        popupCanvas->sceneObject().addComponent<plat::FocusGroup>();
        // Switched off before the first frame, so the menu's group is the only one open until a
        // test activates the popup.
        popupCanvas->sceneObject().setActive(false);
        for (plat::Button* b : {first, middle, last, popupButton})
            b->onPress.addListener([this, b] { pressed.push_back(b->sceneObject().name); });
        ui.frame();
    }
    // Held keys are queued ahead of the others so that they are already down when those arrive.
    // Their release is queued after the frame and waits for the next one: after Tab with Shift,
    // the Shift release comes ahead of whatever the next call queues.
    void keys(std::initializer_list<Key> ks, std::initializer_list<Key> held = {}) {
        for (Key k : held) ui.world.input().queueKeyDown(k);
        for (Key k : ks) ui.world.input().queueKey(k);
        ui.frame();
        for (Key k : held) ui.world.input().queueKeyUp(k);
    }
    // Null while no button has the focus.
    plat::Button* focused() { return ui.world.system<plat::UiSystem>().focused(); }
};

TEST_F(Menu, KeysVisitTheInteractableButtonsInOrderAndWrap) {
    EXPECT_EQ(focused(), nullptr) << "no focus until a key asks";
    keys({Key::Tab});
    EXPECT_EQ(focused(), first);
    EXPECT_TRUE(first->isFocusedVisual());
    EXPECT_EQ(first->tint(), first->focusedColor);
    keys({Key::Down});
    EXPECT_EQ(focused(), last) << "the greyed middle button is skipped";
    EXPECT_FALSE(first->isFocusedVisual());
    keys({Key::PadDown});
    EXPECT_EQ(focused(), first) << "wraps round";
    keys({Key::Tab}, {Key::Shift});
    EXPECT_EQ(focused(), last) << "Shift+Tab goes back";
    // Still skips the middle button, this time going backwards from Last to First.
    keys({Key::Up});
    EXPECT_EQ(focused(), first);
    middle->interactable = true;
    keys({Key::Right});
    EXPECT_EQ(focused(), middle) << "interactable again: visited again";
    EXPECT_TRUE(pressed.empty()) << "moving presses nothing";
}

TEST_F(Menu, EnterOrTheControllersAPressesTheFocusedButton) {
    keys({Key::Return});
    EXPECT_EQ(focused(), first) << "the first Enter only focuses";
    EXPECT_TRUE(pressed.empty());
    keys({Key::Return});
    // Up from First wraps to Last, so the two presses are recorded under different names.
    keys({Key::Up});
    keys({Key::PadA});
    EXPECT_EQ(pressed, (std::vector<std::string>{"First", "Last"}));
}

TEST_F(Menu, APointerPressDropsTheFocus) {
    keys({Key::Tab});
    // The buttons span x from 275 to 475, so this point is on none of them: the pointer going down
    // is enough to drop the focus.
    ui.world.input().queuePointerDown({10, 10});
    ui.frame();
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(first->isFocusedVisual());
}

TEST_F(Menu, TheLastGroupOpenedGetsTheKeysAndClosingItDropsItsFocus) {
    keys({Key::Tab});
    popupCanvas->sceneObject().setActive(true);
    ui.frame();
    keys({Key::Tab});
    EXPECT_EQ(focused(), popupButton);
    keys({Key::Return});
    EXPECT_EQ(pressed, (std::vector<std::string>{"Ok"}));
    popupCanvas->sceneObject().setActive(false);
    ui.frame();
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(popupButton->isFocusedVisual());
    // Focus starts afresh at First; had the earlier Tab's focus been remembered, this one would
    // have moved on to Last.
    keys({Key::Tab});
    EXPECT_EQ(focused(), first) << "back to the menu below";
}

TEST_F(Menu, AGroupWithNothingPressableIgnoresTheKeys) {
    // The fixture already turned the middle button off, so now none of the three can take the
    // focus.
    first->interactable = last->interactable = false;
    keys({Key::Tab});
    keys({Key::Return});
    EXPECT_EQ(focused(), nullptr);
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
