/*
 * Runs state behaviours inside a real animator and checks what they do to its parameters as a
 * state is entered, run and left. The build helper parses a controller from JSON text with the
 * tested behaviour pasted into state B, and hands it to an animator in a fresh world. enterB and
 * leaveB then cross between the states by trigger, one frame each. Tests write parameters between
 * frames and read them back afterwards, so a changed value shows the behaviour at work.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/world/World.h"

namespace {

constexpr float kDt = 1.f / 60;

// A two-state controller: "go" moves from A to B, "back" from B to A; B carries the
// behaviour under test.
struct Behaviours : testing::Test {
    plat::World world;
    plat::Animator* animator = nullptr;

    // Call this first: animator is null until it has run. The argument is a JSON object pasted in
    // as text, so it has to be valid JSON by itself.
    void build(const std::string& behaviour) {
        const std::string text = R"({ "parameters": [
            {"name": "t", "type": "float"}, {"name": "flag", "type": "bool", "default": true},
            {"name": "go", "type": "trigger"}, {"name": "back", "type": "trigger"},
            {"name": "combo", "type": "trigger"}, {"name": "roll", "type": "trigger"},
            {"name": "x", "type": "trigger"}, {"name": "y", "type": "trigger"} ],
          "defaultState": "A",
          "states": [ {"name": "A", "length": 10}, {"name": "B", "length": 10, "behaviours": [ )" +
                                 behaviour + R"( ]} ],
          "transitions": [
            {"from": "A", "to": "B", "conditions": [ {"parameter": "go"} ]},
            {"from": "B", "to": "A", "conditions": [ {"parameter": "back"} ]} ] })";
        std::string error;
        auto c = plat::AnimatorController::parse(text, "animators/Test.json", error);
        ASSERT_TRUE(c) << error;
        animator = world.createObject("Model")->addComponent<plat::Animator>();
        animator->setController(std::move(c));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // The transition has no condition but the trigger, so one frame completes it. On return B is
    // current and its entry work has run.
    void enterB() {
        animator->setTrigger("go");
        frames(1);
        ASSERT_TRUE(animator->currentState().isName("B"));
    }
    void leaveB() {
        animator->setTrigger("back");
        frames(1);
        ASSERT_TRUE(animator->currentState().isName("A"));
    }
};

TEST_F(Behaviours, ResetTimerCountsGameTimeInItsStateAndStartsFromZeroOnEveryVisit) {
    build(R"({"type": "ResetTimer", "timerName": "t"})");
    enterB();
    // With the entry frame this is 59/60 or 60/60 of a second, depending on whether that frame
    // counts; the 0.02 tolerance admits both.
    frames(59);
    EXPECT_NEAR(animator->getFloat("t"), 1, 0.02f);
    world.clock().timeScale = 0;
    frames(30);
    EXPECT_NEAR(animator->getFloat("t"), 1, 0.02f) << "stopped game time";
    world.clock().timeScale = 1;
    leaveB();
    // Read straight after leaving, so the reset belongs to the exit and does not wait for the next
    // entry.
    EXPECT_FLOAT_EQ(animator->getFloat("t"), 0);
    frames(30);
    EXPECT_FLOAT_EQ(animator->getFloat("t"), 0) << "nothing counts outside the state";
    enterB();
    frames(5);
    EXPECT_LT(animator->getFloat("t"), 0.15f) << "the second visit counts from 0 again";
}

TEST_F(Behaviours, BoolOperator1HoldsTheBoolAndClearsComboAndRoll) {
    build(R"({"type": "BoolOperator1", "boolName": "flag", "status": false})");
    enterB();
    frames(1);
    EXPECT_FALSE(animator->getBool("flag"));
    animator->setBool("flag", true);
    animator->setTrigger("combo");
    animator->setTrigger("roll");
    animator->setTrigger("x");
    frames(1);
    EXPECT_FALSE(animator->getBool("flag")) << "held at status";
    EXPECT_FALSE(animator->getBool("combo"));
    EXPECT_FALSE(animator->getBool("roll"));
    EXPECT_TRUE(animator->getBool("x")) << "other triggers stay";
}

// status goes into the JSON; held is the value the parameter is then expected to keep, its
// negation.
struct Op2Case {
    bool status, held;
};

class BoolOperator2Cases : public Behaviours, public testing::WithParamInterface<Op2Case> {};

TEST_P(BoolOperator2Cases, HoldsTheNegationFromEntryOn) {
    const Op2Case c = GetParam();
    build(std::string(R"({"type": "BoolOperator2", "boolName": "flag", "status": )") +
          (c.status ? "true" : "false") + "}");
    // Starts from the opposite of the expected value, so a pass cannot come from the parameter's
    // default of true. With status true, held is false and the flag enters B as true.
    animator->setBool("flag", !c.held);
    enterB();
    EXPECT_EQ(animator->getBool("flag"), c.held);
    animator->setBool("flag", !c.held);
    frames(1);
    EXPECT_EQ(animator->getBool("flag"), c.held);
    leaveB();
    animator->setBool("flag", !c.held);
    frames(1);
    EXPECT_EQ(animator->getBool("flag"), !c.held) << "let go once the state is left";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoolOperator2Cases, testing::Values(
    Op2Case{true, false},    // status true holds the parameter at false
    Op2Case{false, true}));

TEST_F(Behaviours, FSMClearSignalsResetsItsListsOnEntryAndOnExit) {
    // The exit list is read under the key cleatAtExit, spelled just so; the y and combo checks
    // after leaveB depend on it.
    build(R"({"type": "FSMClearSignals", "clearAtEnter": ["x"], "cleatAtExit": ["y", "combo"]})");
    animator->setTrigger("x");
    animator->setTrigger("y");
    enterB();
    EXPECT_FALSE(animator->getBool("x")) << "cleared on entry";
    EXPECT_TRUE(animator->getBool("y")) << "not yet";
    animator->setTrigger("combo");
    // No transition uses x, so once set again it stays set unless the behaviour clears it. It must
    // outlive both the running state and the exit.
    animator->setTrigger("x");
    frames(3);
    EXPECT_TRUE(animator->getBool("x")) << "nothing while the state runs";
    leaveB();
    EXPECT_FALSE(animator->getBool("y"));
    EXPECT_FALSE(animator->getBool("combo"));
    EXPECT_TRUE(animator->getBool("x"));
}

}  // namespace
