/*
 * Checks how queued input events turn into the state a game reads during a frame. Events go in
 * through the queue calls and are read after the next beginFrame(), which also ends the one-frame
 * signals such as pressed, released and focus lost. Held keys, the stick and the pointer positions
 * last across frames until another event changes them. The steering and action tests cover values
 * combined from several keys, and the pointer test keeps two touches apart. The dead zone is a
 * free function, tested without an InputState.
 */
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

namespace {

using plat::InputState;
using plat::Key;

TEST(KeyState, HeldFromDownToUpPressedAndReleasedOnlyInTheirFrames) {
    InputState in;
    in.queueKeyDown(Key::W);
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::W));
    EXPECT_TRUE(in.keyHeld(Key::W));
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::W)) << "pressed only in the frame it went down";
    EXPECT_TRUE(in.keyHeld(Key::W));
    in.queueKeyDown(Key::W);  // a second down without an up (two sources) is no new press
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::W));
    in.queueKeyUp(Key::W);
    in.beginFrame();
    EXPECT_TRUE(in.keyReleased(Key::W));
    EXPECT_FALSE(in.keyHeld(Key::W));
    in.beginFrame();
    EXPECT_FALSE(in.keyReleased(Key::W));
}

TEST(KeyState, AQueuedKeyIsAPressInTheNextFrameAndNeverHeld) {
    InputState in;
    // A press without a matching down: it gives the one-frame signal but leaves no held state, so
    // no up event is needed afterwards.
    in.queueKey(Key::P);
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::P));
    EXPECT_FALSE(in.keyHeld(Key::P));
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::P));
}

TEST(KeyState, NamesAreSdlsAndRoundTrip) {
    // Going there and back for each key also catches two keys that share a name, since the lookup
    // can return just one of them.
    for (int k = 0; k < int(Key::Count); ++k) {
        EXPECT_EQ(plat::keyFromName(plat::keyName(Key(k))), Key(k)) << k;
    }
    EXPECT_EQ(plat::keyFromName("Up"), Key::Up);
    EXPECT_EQ(plat::keyFromName("1"), Key::Num1);
    // Count is one past the last real key and doubles as the answer for an unknown name.
    EXPECT_EQ(plat::keyFromName("up"), Key::Count) << "names are SDL's, case and all";
}

struct SteerCase {
    const char* why;
    std::vector<Key> held;
    glm::vec2 stick;
    glm::vec2 expected;
};

class Steer : public testing::TestWithParam<SteerCase> {};

TEST_P(Steer, KeysAreAFullPushDiagonalsNormalisedElseTheStick) {
    const SteerCase c = GetParam();
    InputState in;
    for (Key k : c.held) in.queueKeyDown(k);
    // The stick row expects (0.3, -0.4) back unchanged. A dead zone of 0.2 would shorten its
    // length from 0.5 to 0.375, so none is applied on this path.
    in.queueStick(c.stick);
    in.beginFrame();
    EXPECT_NEAR(in.steer().x, c.expected.x, 1e-5f) << c.why;
    EXPECT_NEAR(in.steer().y, c.expected.y, 1e-5f) << c.why;
    // Depends on the combined result, not on whether keys are down: with A and D both held the sum
    // is zero and steering() is false.
    EXPECT_EQ(in.steering(), c.expected != glm::vec2(0)) << c.why;
}

// Each component of a unit diagonal: 0.5 + 0.5 = 1, so the length is 1 and diagonal steering is no
// faster than straight.
const float kDiag = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(Cases, Steer, testing::Values(
    SteerCase{"nothing", {}, {0, 0}, {0, 0}},
    SteerCase{"W is up", {Key::W}, {0, 0}, {0, 1}},
    SteerCase{"Left arrow is left", {Key::Left}, {0, 0}, {-1, 0}},
    SteerCase{"W+D is a unit diagonal", {Key::W, Key::D}, {0, 0}, {kDiag, kDiag}},
    SteerCase{"opposite keys cancel", {Key::A, Key::D}, {0, 0}, {0, 0}},
    SteerCase{"W and Up together are still one push", {Key::W, Key::Up}, {0, 0}, {0, 1}},
    SteerCase{"the stick when no key steers", {}, {0.3f, -0.4f}, {0.3f, -0.4f}},
    SteerCase{"keys win over the stick", {Key::S}, {0.9f, 0}, {0, -1}}));

TEST(Action, SpaceJAndTheControllerPressTogetherAsOnePress) {
    InputState in;
    in.queueKeyDown(Key::Space);
    in.beginFrame();
    EXPECT_TRUE(in.actionDown());
    EXPECT_TRUE(in.actionHeld());
    // The action's down and up signals follow the keys as a group: down when the first is pressed,
    // up when the last is released.
    in.queueKeyDown(Key::PadA);
    in.beginFrame();
    EXPECT_FALSE(in.actionDown()) << "a second key joining the first is no new press";
    in.queueKeyUp(Key::Space);
    in.beginFrame();
    EXPECT_FALSE(in.actionUp()) << "A still holds it";
    EXPECT_TRUE(in.actionHeld());
    in.queueKeyUp(Key::PadA);
    in.beginFrame();
    EXPECT_TRUE(in.actionUp()) << "the swing comes when the last lets go";
    EXPECT_FALSE(in.actionHeld());
    in.queueKeyDown(Key::W);
    in.beginFrame();
    EXPECT_FALSE(in.actionDown()) << "steering keys are no press";
}

TEST(Action, ReleaseAllLetsGoOfKeysAndTheStick) {
    InputState in;
    in.queueKeyDown(Key::J);
    in.queueKeyDown(Key::D);
    in.queueStick({0.5f, 0});
    in.beginFrame();
    // Letting go of everything still produces the up signal, so code waiting for the release gets
    // it.
    in.queueReleaseAll();
    in.beginFrame();
    EXPECT_TRUE(in.actionUp());
    EXPECT_FALSE(in.keyHeld(Key::D));
    EXPECT_EQ(in.steer(), glm::vec2(0));
}

TEST(Action, FocusLostReadsTrueForOneFrame) {
    InputState in;
    in.queueFocusLost();
    in.beginFrame();
    EXPECT_TRUE(in.focusLost());
    in.beginFrame();
    EXPECT_FALSE(in.focusLost());
}

// Where the pointer went down outlives the moves of its own frame and of later frames, until
// the next press; the button-only touch keeps its own.
TEST(PointerState, TheDownPositionIsThePressesEvenWhenItMovedInTheSameFrame) {
    InputState in;
    in.queuePointerDown({100, 300});
    in.queuePointerMove({110, 300});
    in.queuePointerMove({115, 305});
    in.queueButtonTouchDown({20, 600});
    in.queueButtonTouchMove({25, 590});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerDownPosition(), glm::vec2(100, 300));
    // Of several moves in one frame the last one wins, while the press position above stays at the
    // first event.
    EXPECT_EQ(in.pointerPosition(), glm::vec2(115, 305));
    EXPECT_EQ(in.buttonTouchDownPosition(), glm::vec2(20, 600));
    EXPECT_EQ(in.buttonTouchPosition(), glm::vec2(25, 590));
    in.queuePointerMove({200, 200});
    in.beginFrame();
    EXPECT_EQ(in.pointerDownPosition(), glm::vec2(100, 300));
    // Up and down again in one frame: the new press is the one kept.
    in.queuePointerUp({200, 200});
    in.queuePointerDown({50, 60});
    in.queuePointerMove({55, 60});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    // Events count in the order they were queued: the up comes before the down, so the pointer
    // ends the frame held.
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerDownPosition(), glm::vec2(50, 60));
    EXPECT_EQ(in.buttonTouchDownPosition(), glm::vec2(20, 600)) << "the other finger's press is its own";
}

struct DeadZoneCase {
    glm::vec2 raw;
    float expectedLength;
};

class DeadZone : public testing::TestWithParam<DeadZoneCase> {};

TEST_P(DeadZone, SmallPushesAreZeroAndTheRestIsStretchedBackToTheFullRange) {
    const DeadZoneCase c = GetParam();
    // With a zone of 0.2 the live range is 0.8 long, so a push of 0.6 becomes (0.6 - 0.2) / 0.8 =
    // 0.5 and a full push stays 1.
    const glm::vec2 v = plat::applyDeadZone(c.raw, 0.2f);
    EXPECT_NEAR(glm::length(v), c.expectedLength, 1e-5f);
    // Skipped when the expected result is zero, because a zero vector has no direction to compare
    // and normalising it gives NaN.
    if (c.expectedLength > 0) EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(c.raw)), 1, 1e-5f) << "direction kept";
}

// The drift row has a length of about 0.18, just inside the zone, and the corner row about 1.41,
// which is cut to 1. Comparisons with NaN are false, so a plain length <= zone test would let the
// last row through.
INSTANTIATE_TEST_SUITE_P(Cases, DeadZone, testing::Values(
    DeadZoneCase{{0, 0}, 0},
    DeadZoneCase{{0.15f, 0.1f}, 0},        // a resting stick's drift
    DeadZoneCase{{0.2f, 0}, 0},            // at the edge: still nothing
    DeadZoneCase{{0, -0.6f}, 0.5f},        // half way through the live range
    DeadZoneCase{{1, 0}, 1},
    DeadZoneCase{{1, 1}, 1},               // a square gate's corner is limited to 1
    DeadZoneCase{{NAN, 0}, 0}));           // a broken driver value reads as centred

}  // namespace
