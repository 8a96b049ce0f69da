/*
 * Feeds hand-made SDL events to WindowInput and checks what comes out on its two sides: the
 * InputState the game reads and the Actions the window loop reads. Events passed to handle take
 * effect for the game only at the next beginFrame, so the fixtures do both in one frame call and
 * the tests look at the state afterwards. One fixture follows the pointer and the separate button
 * touch, the other keys and controllers. No window is opened; the sizes are given by setSizes.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/WindowInput.h"

namespace {

using plat::Key;

// Synthetic SDL events, as the window would deliver them.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // SDL_Event is a union, so only the member that belongs to the type is filled. Every type
    // other than motion is treated as a button event here.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window from 0 to 1, with y growing downward,
    // unlike the mouse, which comes in window points.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    // Not 0 marks a press that the system repeats because the key is held down.
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A 270 × 480 point window on a 540 × 960 pixel drawable (a 2× high-DPI screen).
struct Pointer : testing::Test {
    plat::InputState state;
    plat::WindowInput input{state};
    plat::WindowInput::Actions actions;
    Pointer() { input.setSizes(270, 480, 540, 960); }

    // One frame holding these events; returns "down", "held", "up" or "-" and the position.
    std::string frame(std::initializer_list<SDL_Event> events) {
        // All events go in before the one beginFrame, so a test can put several into the same
        // frame and check how they combine.
        for (const SDL_Event& e : events) input.handle(e, actions);
        state.beginFrame();
        // The order matters: down and up are asked before held, so the frame of a press reads
        // "down" even if the pointer also counts as held in it.
        const std::string what = state.pointerDown() ? "down" : state.pointerUp() ? "up" : state.pointerHeld() ? "held" : "-";
        const glm::vec2 p = state.pointerPosition();
        return what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
};

TEST_F(Pointer, MouseDragBecomesScreenPixelsFromTheBottomLeft) {
    // Points are doubled to pixels and y is turned over: x is 10 * 2 = 20 and y is 960 - 20 * 2 =
    // 920.
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}), "down 20,920");
    EXPECT_EQ(frame({mouse(SDL_MOUSEMOTION, 100, 240)}), "held 200,480");
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONUP, 270, 480)}), "up 540,0");
    // Motion with no button down is dropped, so the position stays where the drag ended.
    EXPECT_EQ(frame({mouse(SDL_MOUSEMOTION, 5, 5)}), "- 540,0") << "hovering moves nothing";
}

TEST_F(Pointer, FirstFingerOwnsThePointerUntilItLifts) {
    // Fractions are scaled by the drawable: 0.25 * 540 = 135, and (1 - 0.75) * 960 = 240 from the
    // bottom.
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)}), "down 135,240");
    // A second finger, the mouse and SDL's made-up touch mouse do not take it over.
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), mouse(SDL_MOUSEBUTTONDOWN, 1, 1),
                     mouse(SDL_MOUSEMOTION, 2, 2, 0, SDL_TOUCH_MOUSEID)}),
              "held 135,240");
    // Finger 8 moves first and finger 7 second, yet only 7, which came down first, decides the
    // position.
    EXPECT_EQ(frame({finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)}),
              "held 270,480");
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}), "held 270,480") << "the other finger lifting";
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}), "up 270,480");
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 8, 0, 1)}), "down 0,0") << "free again: the next finger takes it";
}

// The button-only touch of this frame: "down", "held", "up" or "-" and its position.
std::string touchOf(const plat::InputState& s) {
    // Same order of questions as in Pointer::frame, so the two strings can be read side by side.
    // Call it after frame, since it reads the state that frame has just begun.
    const std::string what = s.buttonTouchDown() ? "down" : s.buttonTouchUp() ? "up" : s.buttonTouchHeld() ? "held" : "-";
    const glm::vec2 p = s.buttonTouchPosition();
    return what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

// While the first finger holds the joystick a second one presses buttons: it never moves the
// pointer, and a third finger is ignored until the second lifts.
TEST_F(Pointer, ASecondFingerIsAButtonTouchThatLeavesThePointerAlone) {
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}), "down 270,480");
    EXPECT_EQ(touchOf(state), "- 0,0");
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f)}), "held 270,480");
    EXPECT_EQ(touchOf(state), "down 135,720");
    // Both fingers are sent down a second time without lifting. Neither may produce a new press.
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f)}), "held 270,480")
        << "a finger that is down already does not come down again";
    EXPECT_EQ(touchOf(state), "held 135,720");
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 3, 0.8f, 0.8f),
                     finger(SDL_FINGERMOTION, 2, 0.5f, 0.25f)}),
              "held 270,480");
    EXPECT_EQ(touchOf(state), "held 270,720") << "the third finger moves nothing";
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 2, 0.5f, 0.25f)}), "held 270,480");
    EXPECT_EQ(touchOf(state), "up 270,720");
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}), "up 270,480");
    // After the touch has ended its last position stays readable, just as the pointer's does.
    EXPECT_EQ(touchOf(state), "- 270,720");
}

// A finger that comes down on a button presses it without placing the joystick; one that
// comes down elsewhere is the pointer as before. The mouse stays the pointer even on a button.
TEST_F(Pointer, AFingerThatStartsOnAButtonOnlyPressesButtons) {
    input.setButtonTest([](glm::vec2 at) { return at.y < 100; });  // a bar of buttons at the bottom
    // The finger is at (1 - 0.95) * 960 = 48 pixels from the bottom, under the limit of 100, so it
    // becomes the button touch and the pointer stays untouched at 0,0.
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.95f)}), "- 0,0");
    EXPECT_EQ(touchOf(state), "down 270,48");
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)}), "down 270,480") << "the next finger drives the joystick";
    // Both lift in the same frame, and each must end its own touch only.
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 1, 0.5f, 0.95f), finger(SDL_FINGERUP, 2, 0.5f, 0.5f)}), "up 270,480");
    EXPECT_EQ(touchOf(state), "up 270,48");
    // At 20 pixels from the bottom this is inside the button bar, but a mouse press is not put to
    // the button test.
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 135, 470)}), "down 270,20");
    EXPECT_EQ(touchOf(state), "- 270,48");
}

TEST_F(Pointer, LosingFocusLiftsTheButtonTouchToo) {
    frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f)});
    // Lifts both touches at once. The up shows in the next frame even though that frame has no
    // events of its own.
    input.releasePointer();
    EXPECT_EQ(frame({}), "up 270,480");
    EXPECT_EQ(touchOf(state), "up 135,720");
    EXPECT_EQ(frame({finger(SDL_FINGERMOTION, 2, 0.f, 0.f)}), "- 270,480") << "the lifted finger is forgotten";
    EXPECT_EQ(touchOf(state), "- 135,720");
}

TEST_F(Pointer, OnlyTheLeftButtonOfARealMousePresses) {
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}), "- 0,0");
    // SDL makes up mouse events from touches and marks them with this id. Taking them as well
    // would count one finger twice.
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), "- 0,0");
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 10)}), "down 20,940");
    EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)}), "held 20,940");
}

TEST_F(Pointer, LosingFocusMidDragLiftsThePointer) {
    frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
    // handle reports the loss through the flag, and the lift is asked for by the separate call to
    // releasePointer below.
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), actions);
    EXPECT_TRUE(actions.focusLost);
    input.releasePointer();
    EXPECT_EQ(frame({}), "up 20,940");
    EXPECT_FALSE(input.pointerHeld());
    input.releasePointer();
    EXPECT_EQ(frame({}), "- 20,940") << "releasing twice is nothing";
}

// One key event and all it may cause: a key for the game, an action for the loop, both or neither.
// F11 does both, while F2 only asks for the replay.
struct KeyCase {
    const char* why;
    SDL_Event event;
    Key queued;  // Key::Count: nothing
    bool toggles;
    bool savesReplay = false;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, QueueGameKeysAndToggleFullScreen) {
    const KeyCase c = GetParam();
    plat::InputState state;
    plat::WindowInput input(state);
    plat::WindowInput::Actions a;
    input.handle(c.event, a);
    state.beginFrame();
    EXPECT_EQ(a.toggleFullscreen, c.toggles) << c.why;
    EXPECT_EQ(a.saveReplay, c.savesReplay) << c.why;
    // Goes through every key and not just the expected one, so an extra key queued by mistake
    // fails too. Key::Count is past the end of the loop, so a case that names it expects no key at
    // all.
    for (int k = 0; k < int(Key::Count); ++k) {
        EXPECT_EQ(state.keyPressed(Key(k)), Key(k) == c.queued) << c.why << ", key " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Keys, testing::Values(
    KeyCase{"P captures", key(SDLK_p), Key::P, false},
    KeyCase{"K resumes", key(SDLK_k), Key::K, false},
    KeyCase{"F11 toggles", key(SDLK_F11), Key::F11, true},
    KeyCase{"Alt+Enter toggles", key(SDLK_RETURN, KMOD_LALT), Key::Return, true},
    KeyCase{"Enter alone does not", key(SDLK_RETURN), Key::Return, false},
    KeyCase{"a held key repeating is one press", key(SDLK_p, 0, 1), Key::Count, false},
    KeyCase{"keys the game does not know", key(SDLK_q), Key::Count, false},
    KeyCase{"F2 writes the session's replay, the game never sees it", key(SDLK_F2), Key::Count, false, true}));

TEST(WindowEvents, BecomeActionsForTheLoop) {
    plat::InputState state;
    plat::WindowInput input(state);
    struct Case {
        SDL_Event e;
        // A pointer to member lets each case name the flag it should raise, so one loop checks
        // them all.
        bool plat::WindowInput::Actions::*flag;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (const Case& c : {Case{quit, &plat::WindowInput::Actions::quit},
                          Case{windowEvent(SDL_WINDOWEVENT_CLOSE), &plat::WindowInput::Actions::quit},
                          Case{windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), &plat::WindowInput::Actions::focusGained},
                          Case{windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), &plat::WindowInput::Actions::resized},
                          Case{windowEvent(SDL_WINDOWEVENT_EXPOSED), &plat::WindowInput::Actions::exposed}}) {
        // Fresh for each event, since a flag left over from an earlier case would hide one that
        // was not set.
        plat::WindowInput::Actions a;
        input.handle(c.e, a);
        EXPECT_TRUE(a.*c.flag);
    }
}

}  // namespace

namespace {

SDL_Event keyUp(SDL_Keycode k) {
    // SDL uses the same key member for press and release, so changing the type is enough.
    SDL_Event e = key(k);
    e.type = SDL_KEYUP;
    return e;
}

// The default id 3 is shared with padAxis, so that buttons and axes come from the same controller
// unless a test says otherwise.
SDL_Event padButton(Uint32 type, Uint8 button, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = which;
    e.cbutton.button = button;
    return e;
}

SDL_Event padAxis(Uint8 axis, Sint16 value, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Events through WindowInput::handle into one frame of InputState, as the window delivers
// them.
struct Play : testing::Test {
    plat::InputState state;
    plat::WindowInput input{state};
    plat::WindowInput::Actions actions;
    void frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) input.handle(e, actions);
        state.beginFrame();
    }
};

TEST_F(Play, KeysSteerAndSpaceIsHeldFromDownToUp) {
    frame({key(SDLK_w), key(SDLK_d), key(SDLK_SPACE)});
    // W and D together give the direction (1, 1), which is brought to length 1: each part is the
    // square root of 0.5, about 0.707. Going diagonally is therefore no faster.
    EXPECT_NEAR(state.steer().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(state.steer().y, std::sqrt(0.5f), 1e-5f);
    EXPECT_TRUE(state.actionDown());
    frame({key(SDLK_SPACE, 0, 1), key(SDLK_SPACE, 0, 1)});  // auto-repeat while held
    EXPECT_TRUE(state.actionHeld());
    EXPECT_FALSE(state.actionDown()) << "repeats are no new press";
    frame({keyUp(SDLK_SPACE), keyUp(SDLK_w)});
    EXPECT_TRUE(state.actionUp());
    // With W let go only D is left, and the direction is back to a full 1 along x.
    EXPECT_EQ(state.steer(), glm::vec2(1, 0));
    // The 2 of the number pad must arrive as the same key as Num2.
    frame({keyUp(SDLK_d), key(SDLK_KP_2), key(SDLK_TAB)});
    EXPECT_EQ(state.steer(), glm::vec2(0));
    EXPECT_TRUE(state.keyPressed(Key::Num2));
    EXPECT_TRUE(state.keyPressed(Key::Tab));
}

TEST_F(Play, ControllerButtonsAreKeysAndTheStickGoesThroughTheDeadZone) {
    frame({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_TRUE(state.keyPressed(Key::PadStart));
    frame({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START),
           padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(state.keyReleased(Key::PadStart));
    EXPECT_TRUE(state.actionDown()) << "A is the press";
    // 3000 of 32767 is about 9 % of the way on each axis.
    frame({padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -3000)});
    EXPECT_EQ(state.steer(), glm::vec2(0)) << "a resting stick's drift is inside the dead zone";
    frame({padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)});
    EXPECT_NEAR(state.steer().y, 1, 1e-4f) << "pushed away (SDL's y grows downward) is up";
    EXPECT_NEAR(state.steer().x, 0, 1e-4f);
}

// The readings are about 43 %, 61 %, 43 % and 15 % of full travel. The same 14000 means not
// pressed on the way in and still pressed on the way out, so a trigger resting near one threshold
// does not flicker between the two.
TEST_F(Play, TheRightTriggerPressesPastHalfWayAndReleasesUnderAThird) {
    frame({padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 14000)});
    EXPECT_FALSE(state.actionHeld());
    frame({padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000)});
    EXPECT_TRUE(state.actionDown());
    frame({padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 14000)});
    EXPECT_TRUE(state.actionHeld()) << "between the two thresholds nothing changes";
    frame({padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000)});
    EXPECT_TRUE(state.actionUp());
}

TEST_F(Play, AControllerUnpluggedMidPushLetsGo) {
    frame({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
    ASSERT_TRUE(state.actionHeld());
    ASSERT_TRUE(state.steering());
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // Must match the default id of padButton and padAxis, or the removal would concern another
    // controller.
    removed.cdevice.which = 3;
    frame({removed});
    // No button-up or axis event is sent: the removal alone has to end both the press and the
    // push.
    EXPECT_TRUE(state.actionUp()) << "the swing comes, as a finger lifting";
    EXPECT_FALSE(state.steering());
    EXPECT_EQ(input.controllerCount(), 0u);
}

TEST_F(Play, FocusLossReachesTheGameAndLetsGoOfHeldKeys) {
    // A steers and J is the action, so both kinds of held key are covered.
    frame({key(SDLK_a), key(SDLK_j)});
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), actions);
    EXPECT_TRUE(actions.focusLost);
    // Comes before the next frame, so the same beginFrame delivers the loss of focus and the
    // release of the keys together.
    input.releasePointer();
    frame({});
    EXPECT_TRUE(state.focusLost());
    EXPECT_FALSE(state.steering());
    EXPECT_TRUE(state.actionUp());
}

}  // namespace
