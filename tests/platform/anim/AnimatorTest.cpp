/*
 * Drives animators frame by frame in a small world and checks which states they report, how fades
 * mix poses, when clip events fire and which controller texts are refused. A typical test loads or
 * parses a controller, sets parameters or requests a state, runs some frames and then looks at the
 * result; a request changes the reported state only once a frame has run. Clip events and state
 * behaviours write to one journal that outlives a single test, so the fixture empties it first.
 * Many expected values are frame counts at 1/60 s, so a changed duration or clip length shifts
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimTestTypes.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/world/World.h"
#include "platform/services/Log.h"

using plat::Animator;
using plat::AnimatorController;
using test::animJournal;

namespace {

constexpr float kDt = 1.f / 60;

struct AnimatorFixture : testing::Test {
    // Declared before the world on purpose: members are built in this order and destroyed in
    // reverse, so the asset folder is switched before any object exists and restored only after
    // the world is gone.
    test::FixtureAssets assets;
    plat::World world;
    plat::SceneObject* root = world.createObject("Fighter");
    plat::Transform* hips = &world.createObject("Hips", &root->transform())->transform();
    plat::Transform* arm = &world.createObject("Arm", hips)->transform();

    // The journal and the recent log are shared by the whole process. Without this, counts of
    // events or log lines would include those of earlier tests.
    AnimatorFixture() {
        animJournal().clear();
        plat::Log::clearRecent();
    }

    // A failed parse marks the test as failed and shows the parser's message, but EXPECT_TRUE does
    // not stop it: the caller still receives the null pointer.
    static std::shared_ptr<const AnimatorController> parse(const std::string& text) {
        std::string error;
        auto c = AnimatorController::parse(text, "animators/Test.json", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    static std::shared_ptr<const AnimatorController> fighter() {
        std::string error;
        auto c = AnimatorController::load("animators/Fighter.json", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    // Adds new components to the same root on every call, so a test calls it once. Passing false
    // leaves out the receiver, for events that nobody answers.
    Animator& animator(std::shared_ptr<const AnimatorController> c, bool withReceiver = true) {
        if (withReceiver) root->addComponent<test::EventReceiver>();
        auto* a = root->addComponent<Animator>();
        a->setController(std::move(c));
        return *a;
    }
    void run(float seconds, float dt = kDt) {
        // Rounds to whole frames: 0.25 s at 1/60 s gives 15, and 1 s at 1/3 s gives 3. Truncating
        // could drop a frame when the float quotient lands just below a whole number.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        // Behaviour entries have the form "label.enter" and clip events are bare method names, so
        // a dot tells them apart. An event name containing a dot would be lost here.
        for (auto& e : animJournal()) {
            if (e.find('.') == std::string::npos) out.push_back(e);
        }
        return out;
    }
};

// --- transitions -----------------------------------------------------------------------------

struct ConditionCase {
    const char* type;
    const char* mode;
    float threshold;
    float value;  // written through the setter of the type; a trigger is set when non-zero
    bool taken;
};

class TransitionCondition : public AnimatorFixture, public testing::WithParamInterface<ConditionCase> {};

TEST_P(TransitionCondition, IsTakenExactlyWhenItHolds) {
    const ConditionCase c = GetParam();
    const bool numeric = std::string(c.type) == "float" || std::string(c.type) == "int";
    // Only numeric parameters get a threshold key. An int threshold goes through int first, so 2
    // is written as 2 and not as 2.000000.
    std::string cond = std::string(R"({"parameter": "p", "mode": ")") + c.mode + "\"" +
                       (!numeric ? std::string()
                                : std::string(", \"threshold\": ") +
                                      (std::string(c.type) == "int" ? std::to_string(static_cast<int>(c.threshold))
                                                                    : std::to_string(c.threshold))) + "}";
    Animator& a = animator(parse(std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"("}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [)" + cond + "]}]}"));
    const std::string type = c.type;
    if (type == "float") a.setFloat("p", c.value);
    else if (type == "int") a.setInteger("p", static_cast<int>(c.value));
    else if (type == "bool") a.setBool("p", c.value != 0);
    else if (c.value != 0) a.setTrigger("p");
    run(2 * kDt);
    EXPECT_EQ(a.currentState().isName("B"), c.taken);
    // Holds for both trigger rows: with value 1 the move to B consumes the trigger, and with value
    // 0 it was never set.
    if (type == "trigger") EXPECT_FALSE(a.getBool("p")) << "a trigger is used up by the transition that tests it";
}

// Rows whose value equals the threshold pin down the strict comparisons: 0.5 is neither greater
// nor less than 0.5, and an int 2 is not greater than 2. The modes equals and notEquals appear
// only with int, since a float parameter with equals is refused when the controller is parsed.
INSTANTIATE_TEST_SUITE_P(Modes, TransitionCondition, testing::Values(
    ConditionCase{"float", "greater", 0.5f, 0.6f, true},
    ConditionCase{"float", "greater", 0.5f, 0.5f, false},  // strictly greater
    ConditionCase{"float", "less", 0.5f, 0.4f, true},
    ConditionCase{"float", "less", 0.5f, 0.5f, false},     // strictly less
    ConditionCase{"int", "equals", 2, 2, true},
    ConditionCase{"int", "equals", 2, 3, false},
    ConditionCase{"int", "notEquals", 2, 3, true},
    ConditionCase{"int", "greater", 2, 2, false},
    ConditionCase{"bool", "true", 0, 1, true},
    ConditionCase{"bool", "true", 0, 0, false},
    ConditionCase{"bool", "false", 0, 0, true},
    ConditionCase{"trigger", "trigger", 0, 1, true},
    ConditionCase{"trigger", "trigger", 0, 0, false}));

TEST_F(AnimatorFixture, TriggerStaysSetUntilATransitionConsumesItOrItIsReset) {
    Animator& a = animator(fighter());
    a.setFloat("speed", 1);
    run(0.5f);
    ASSERT_TRUE(a.currentState().isName("Run"));
    a.setTrigger("attack");  // Run has no transition on "attack"
    run(1);
    EXPECT_TRUE(a.getBool("attack"));
    EXPECT_TRUE(a.currentState().isName("Run"));
    a.setFloat("speed", 0);  // Run -> Idle at once, then Idle -> Attack takes the trigger
    run(3 * kDt);
    EXPECT_TRUE(a.blending());
    EXPECT_TRUE(a.nextState().isName("Attack"));
    EXPECT_FALSE(a.getBool("attack"));

    // The request needs a frame to take effect, so one is run before the trigger is touched again.
    a.play("Idle");
    run(kDt);
    a.setTrigger("attack");
    // Set and reset both happen between two frames, so no animation phase sees the trigger and
    // Idle, which has a transition on it, stays put for the next half second.
    a.resetTrigger("attack");
    run(0.5f);
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_FALSE(a.blending());
}

TEST_F(AnimatorFixture, AnyStateTransitionSkipsItsOwnTargetUnlessAllowed) {
    Animator& a = animator(fighter());
    a.setTrigger("die");
    run(2 * kDt);
    ASSERT_TRUE(a.currentState().isName("Die"));
    // Taken before the second trigger: a restart would bring the time back towards zero, while an
    // undisturbed Die state only moves on from here.
    const float before = a.currentState().normalizedTime;
    a.setTrigger("die");
    run(0.5f);
    EXPECT_TRUE(a.currentState().isName("Die"));
    EXPECT_GT(a.currentState().normalizedTime, before) << "not restarted by its own any-state transition";
    EXPECT_TRUE(a.getBool("die")) << "not taken, so not used up";
}

TEST_F(AnimatorFixture, ExitTimeStartsTheFadeWhenTheSourceReachesIt) {
    Animator& a = animator(fighter());
    a.play("Attack");
    float startedAt = -1;
    // Stops at the first frame that blends and keeps the state's time from before that frame. The
    // limit of 120 frames is 2 s, twice the length of Attack; if no fade starts, startedAt stays
    // -1 and the first check below fails.
    for (int i = 0; i < 120 && startedAt < 0; ++i) {
        const float before = a.currentState().normalizedTime;
        world.frame(kDt);
        if (a.blending()) startedAt = before;
    }
    // The fade begins in the phase after the state passed 0.9 (transitions precede advance).
    EXPECT_GE(startedAt, 0.9f);
    // Allows two frames of delay, so the start must lie between 0.9 and about 0.933.
    EXPECT_LT(startedAt, 0.9f + 2 * kDt);
    // A fade of 0.1 s takes 6 frames; the 2 extra frames keep the check clear of rounding at its
    // end.
    run(0.1f + 2 * kDt);  // duration 0.1 of Attack's 1 s
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_FALSE(a.blending());
}

TEST_F(AnimatorFixture, LoopingExitTimeWaitsForTheNextPassWhenConditionsComeLate) {
    Animator& a = animator(parse(R"({"parameters": [{"name": "go", "type": "bool"}],
        "states": [{"name": "A", "length": 1, "loop": true}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0.5,
                         "conditions": [{"parameter": "go", "mode": "true"}]}]})"));
    // At 36 frames A stands at 0.6, so the exit time 0.5 of this pass is already behind it when
    // the condition becomes true. The next chance is 0.5 into the second pass, at 1.5: A is still
    // current at 1.4, and 9 more frames bring it to 1.55.
    run(0.6f);
    a.setBool("go", true);  // just after this loop's 0.5
    run(0.8f);              // A at 1.4
    EXPECT_TRUE(a.currentState().isName("A"));
    run(0.15f);             // past 1.5
    EXPECT_TRUE(a.currentState().isName("B"));
}

// --- cross-fades -----------------------------------------------------------------------------

TEST_F(AnimatorFixture, CrossFadeReportsTheSourceUntilTheFadeEndsAndBlendsThePoses) {
    Animator& a = animator(fighter());
    run(0.5f);  // Idle at 0.5 s of its 1 s
    a.crossFade("Attack", 0.25f);
    EXPECT_FALSE(a.blending()) << "a request takes effect in the next animation phase";
    run(kDt);
    ASSERT_TRUE(a.blending());
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_FALSE(a.currentState().isTag("Attack"));
    EXPECT_TRUE(a.nextState().isName("Attack"));
    EXPECT_TRUE(a.nextState().isTag("Attack"));

    run(7 * kDt);  // 8 frames into a 0.25 s fade
    // With 8 frames, k is about 0.133 s and the weight w about 0.533. Idle, begun at 0.5, gives y
    // = 0.633 and Attack gives z = 0.267, so the mix is about y = 0.296 and z = 0.142. Both clips
    // keep advancing during the fade, which is why k enters both poses.
    const float k = 8 * kDt, w = k / 0.25f;
    const glm::vec3 idlePose(0, 0.5f + k, 0), attackPose(0, 0, 2 * k);
    const glm::vec3 expected = glm::mix(idlePose, attackPose, w);
    EXPECT_NEAR(hips->localPosition().y, expected.y, 1e-3f);
    EXPECT_NEAR(hips->localPosition().z, expected.z, 1e-3f);
    // Only Attack animates the arm: it blends from its rest pose.
    const glm::quat armExpected = glm::slerp(glm::quat(1, 0, 0, 0), plat::eulerToQuat({0, 90 * k, 0}), w);
    // For unit quaternions a dot product of 1 means the same rotation, so one number compares all
    // four components. Attack has turned the arm by 12 degrees here, and the weight brings that
    // down to about 6.4.
    EXPECT_NEAR(glm::dot(arm->localRotation(), armExpected), 1.f, 1e-4f);

    // The fade lasts 15 frames. Checking at 14 and then at 16 avoids the frame where the sum of
    // float steps may fall on either side of 0.25 s.
    run(6 * kDt);  // 14 frames: still fading
    EXPECT_TRUE(a.blending());
    run(2 * kDt);
    EXPECT_FALSE(a.blending());
    EXPECT_TRUE(a.currentState().isName("Attack"));
    // Attack has played since the first frame of the fade, so its time is 16 frames and does not
    // start again when it becomes the current state.
    EXPECT_NEAR(a.currentState().normalizedTime, 16 * kDt, 1e-4f);
    EXPECT_NEAR(a.currentState().length, 1.f, 1e-6f);
}

TEST_F(AnimatorFixture, CrossFadeToTheCurrentStateRestartsIt) {
    Animator& a = animator(fighter());
    a.play("Attack");
    // Takes Attack past its first event at 0.2; clearing the journal then leaves only what the
    // restart causes.
    run(0.4f);
    animJournal().clear();
    a.crossFade("Attack", 0);
    run(kDt);
    EXPECT_TRUE(a.currentState().isName("Attack"));
    // Exactly one frame: the restart happens first, and the same frame then advances the state
    // from zero.
    EXPECT_NEAR(a.currentState().normalizedTime, kDt, 1e-5f);
    // Together with the frame above this makes 16 frames, about 0.267 s, which is past AttackEnter
    // at 0.2 and well before AttackExit at 0.6.
    run(0.25f);
    const auto e = events();
    EXPECT_EQ(std::count(e.begin(), e.end(), "AttackEnter"), 1) << "the restarted clip fires its events again";
    EXPECT_EQ(animJournal()[0], "attack.exit");
    EXPECT_EQ(animJournal()[1], "attack.enter");
}

TEST_F(AnimatorFixture, CrossFadeDuringAFadeInterruptsIt) {
    Animator& a = animator(fighter());
    run(0.2f);
    a.crossFade("Attack", 0.5f);  // 0.5 s
    // 5 frames are about 0.083 s of a 0.5 s fade, so the second request surely arrives while the
    // first is still running.
    run(5 * kDt);
    ASSERT_TRUE(a.blending());
    animJournal().clear();
    a.crossFade("Run", 0.1f);
    a.setFloat("speed", 1);  // keeps Run from going straight back to Idle
    run(kDt);
    EXPECT_TRUE(a.blending());
    EXPECT_TRUE(a.currentState().isName("Attack")) << "the state faded in becomes the one faded out";
    EXPECT_TRUE(a.nextState().isName("Run"));
    ASSERT_FALSE(animJournal().empty());
    // Idle was the source of the interrupted fade. It leaves at once, before anything else is
    // written, and does not wait for the time its fade had left.
    EXPECT_EQ(animJournal()[0], "idle.exit");
    run(0.2f);  // 0.1 of Attack's 1 s
    EXPECT_TRUE(a.currentState().isName("Run"));
}

TEST_F(AnimatorFixture, ATransitionOfTheStateBeingFadedInInterruptsTheFade) {
    Animator& a = animator(parse(R"({"parameters": [{"name": "b", "type": "bool"}, {"name": "c", "type": "bool"}],
        "states": [{"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 1, "loop": true},
                   {"name": "C", "length": 1, "loop": true}],
        "transitions": [{"from": "A", "to": "B", "duration": 0.5, "conditions": [{"parameter": "b", "mode": "true"}]},
                        {"from": "B", "to": "C", "duration": 0.2, "conditions": [{"parameter": "c", "mode": "true"}]}]})"));
    a.setBool("b", true);
    // 6 frames into a fade of 30, as the duration 0.5 applies to A's length of 1 s.
    run(0.1f);
    ASSERT_TRUE(a.blending());
    ASSERT_TRUE(a.nextState().isName("B"));
    a.setBool("c", true);
    run(kDt);
    EXPECT_TRUE(a.blending());
    EXPECT_TRUE(a.currentState().isName("B")) << "A is left at once; B fades out";
    EXPECT_TRUE(a.nextState().isName("C"));
    // One frame of playing time shows that the interrupting transition is taken before the states
    // advance, within the same frame.
    EXPECT_NEAR(a.nextState().normalizedTime, kDt, 1e-5f);
    // 13 frames in all since the interruption, one more than the 12 that the fade needs.
    run(0.2f);  // 0.2 of B's 1 s
    EXPECT_FALSE(a.blending());
    EXPECT_TRUE(a.currentState().isName("C"));
}

// --- events ----------------------------------------------------------------------------------

TEST_F(AnimatorFixture, EventsFireOnceEachAtTheirTime) {
    Animator& a = animator(fighter());
    a.play("Attack");
    // 9 frames reach 0.15, short of AttackEnter at 0.2. The next 6 frames reach 0.25.
    run(0.15f);
    EXPECT_TRUE(events().empty());
    run(0.1f);
    EXPECT_EQ(events(), (std::vector<std::string>{"AttackEnter"}));
    run(0.7f);  // to 0.95: past AttackExit, into the fade back to Idle
    EXPECT_EQ(events(), (std::vector<std::string>{"AttackEnter", "AttackExit"}));
}

TEST_F(AnimatorFixture, EventsAreNotSkippedByLargeFrameSteps) {
    Animator& a = animator(fighter());
    a.play("Attack");
    // Attack's time goes 0.1, 0.433, 0.767, 1.1. No frame ends on an event time, so an event fires
    // only if the whole span covered by a frame is searched.
    world.frame(0.1f);
    world.frame(1.f / 3);  // over 0.2
    EXPECT_EQ(events(), (std::vector<std::string>{"AttackEnter"}));
    world.frame(1.f / 3);  // over 0.6
    world.frame(1.f / 3);
    EXPECT_EQ(events(), (std::vector<std::string>{"AttackEnter", "AttackExit"}));
}

struct LoopCase {
    float dt;
    float speed;
    float seconds;
    int steps;  // Step is at 0.25 s of a 0.5 s loop
};

class LoopEvents : public AnimatorFixture, public testing::WithParamInterface<LoopCase> {};

TEST_P(LoopEvents, FireOncePerLoopWhateverTheFrameTime) {
    const LoopCase c = GetParam();
    animator(parse(R"({"states": [{"name": "Run", "clip": "clips/Run.json", "speed": )" +
                   std::to_string(c.speed) + "}]}"));
    run(c.seconds, c.dt);
    EXPECT_EQ(static_cast<int>(events().size()), c.steps);
}

// The clip fires once per 0.5 s loop, so 3 s at normal speed give 6 events for each frame time. In
// the fast row, each of 3 frames advances the clip by 1.33 s, or 2.67 loops; the 4 s in total make
// 8 loops and 8 events, which fails if a frame counts only one wrap.
INSTANTIATE_TEST_SUITE_P(FrameTimes, LoopEvents, testing::Values(
    LoopCase{1.f / 60, 1, 3, 6},
    LoopCase{0.1f, 1, 3, 6},
    LoopCase{1.f / 3, 1, 3, 6},
    LoopCase{1.f / 3, 4, 1, 8},    // more than two loops in one frame
    LoopCase{1.f / 60, 0, 3, 0}));  // speed 0: the clip stands still

TEST_F(AnimatorFixture, NothingMovesAtTimeScaleZero) {
    Animator& a = animator(fighter());
    run(0.1f);
    a.play("Attack");
    a.setTrigger("die");
    world.clock().timeScale = 0;
    // Cleared after the requests are made, so an entry can only come from the frames run at time
    // scale zero.
    animJournal().clear();
    // 120 frames pass, yet the request and the trigger must both still be waiting afterwards.
    run(2);
    EXPECT_TRUE(animJournal().empty()) << "no event and no state behaviour";
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_TRUE(a.getBool("die"));
    world.clock().timeScale = 1;
    run(kDt);
    EXPECT_TRUE(a.currentState().isName("Attack")) << "the request waited for game time";
}

TEST_F(AnimatorFixture, EventsOfTheStateBeingFadedOutStillFire) {
    Animator& a = animator(fighter());
    run(0.4f);
    a.crossFade("Attack", 0.5f);
    run(0.25f);  // Idle passes 0.5 (Step), Attack passes 0.2 (AttackEnter)
    // The order follows from time: Idle goes from 0.4 past 0.5 after about 6 frames, while Attack
    // starts at zero and needs about 12 to reach 0.2.
    EXPECT_EQ(events(), (std::vector<std::string>{"Step", "AttackEnter"}));
}

TEST_F(AnimatorFixture, AnEventWithoutReceiverLogsOncePerClipAndMethod) {
    // Without the receiver no component on the object has the method that the clip names.
    animator(parse(R"({"states": [{"name": "S", "clip": "clips/Unheard.json"}]})"), false);
    run(2);
    int lines = 0;
    // Adds 1 for each log line that mentions the method, as the comparison yields a bool.
    for (const auto& l : plat::Log::recent()) lines += l.find("NobodyListens") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// --- state behaviours ------------------------------------------------------------------------

TEST_F(AnimatorFixture, BehavioursRunExitThenEnterThenUpdateOfEveryPlayingState) {
    Animator& a = animator(fighter());
    run(kDt);
    // The default state is entered in the first frame and also gets its update there.
    EXPECT_EQ(animJournal(), (std::vector<std::string>{"idle.enter", "idle.update"}));
    animJournal().clear();
    a.setTrigger("attack");
    run(kDt);
    // No idle.exit yet: the source of a fade keeps running and updating until the fade is over, so
    // both states update in this frame, source first.
    EXPECT_EQ(animJournal(), (std::vector<std::string>{"attack.enter", "idle.update", "attack.update"}));
    animJournal().clear();
    run(0.1f);  // the 0.1 s fade ends
    ASSERT_FALSE(a.blending());
    ASSERT_GE(animJournal().size(), 2u);
    auto exit = std::find(animJournal().begin(), animJournal().end(), "idle.exit");
    ASSERT_NE(exit, animJournal().end());
    // The entry right after the exit comes from the same frame. The count below then covers every
    // later frame up to the end of the journal.
    EXPECT_EQ(*(exit + 1), "attack.update") << "the state left gets no update after its exit";
    EXPECT_EQ(std::count(exit, animJournal().end(), "idle.update"), 0);
}

TEST_F(AnimatorFixture, BehaviourInstancesBelongToOneAnimatorAndTakeFileValues) {
    auto c = fighter();
    Animator& a = animator(c);
    auto* other = world.createObject("Other")->addComponent<Animator>();
    // Both animators share one controller object, so anything that changes while playing has to
    // live in the animator and not in the controller.
    other->setController(c);
    run(0.5f);
    other->setEnabled(false);
    run(0.5f);
    int idleUpdates = 0;
    for (auto& e : animJournal()) idleUpdates += e == "idle.update";
    // 60 frames from the first animator and 30 from the second, which is disabled half way. Both
    // write the label "idle", so the sum covers the two together.
    EXPECT_EQ(idleUpdates, 60 + 30) << "labels come from the file; a disabled animator calls nothing";
    EXPECT_TRUE(a.currentState().isName("Idle"));
}

// --- poses, parameters, loading ---------------------------------------------------------------

TEST_F(AnimatorFixture, LoopingClipsWrapAndClampedClipsHoldTheirLastKey) {
    Animator& a = animator(parse(R"({"states": [{"name": "Idle", "clip": "clips/Idle.json"},
        {"name": "Hold", "clip": "clips/Attack.json"}]})"));
    // Idle's height equals its clip time, so 1.25 s wraps to 0.25 in the second pass.
    run(1.25f);
    EXPECT_NEAR(hips->localPosition().y, 0.25f, 1e-3f);
    a.play("Hold");
    // The clip is 1 s long and moves the hips by 2 per second, so after 1.5 s it must hold 2 and
    // not reach 3. The arm likewise stays at 90 degrees.
    run(1.5f);
    EXPECT_NEAR(hips->localPosition().z, 2.f, 1e-5f);
    EXPECT_NEAR(glm::dot(arm->localRotation(), plat::eulerToQuat({0, 90, 0})), 1.f, 1e-5f);
    EXPECT_GT(a.currentState().normalizedTime, 1.4f) << "normalised time goes on past the end";
}

TEST_F(AnimatorFixture, ParametersByIdAndByNameAreTheSame) {
    Animator& a = animator(fighter());
    const int speed = Animator::paramId("speed");
    // The second name is put together at run time, so equal ids must come from the characters and
    // not from the address of a literal.
    EXPECT_EQ(speed, Animator::paramId(std::string("spe") + "ed"));
    a.setFloat(speed, 0.7f);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.7f);
    a.setTrigger(Animator::paramId("attack"));
    EXPECT_TRUE(a.getBool("attack"));
    a.setFloat("sped", 1);
    a.setFloat("sped", 2);
    a.setBool("speed", true);  // wrong type: nothing changes
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.7f);
    int lines = 0;
    // The search includes the quotes, so only a message that quotes the misspelt name counts. Two
    // calls with it must leave a single line.
    for (const auto& l : plat::Log::recent()) lines += l.find("\"sped\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << "misuse is logged once per name";
}

TEST_F(AnimatorFixture, ControllerFieldLoadsOnEnableAndTheSystemStepsOnlyEnabledAnimators) {
    // Switched off while the component is added, so that the controller path is already set when
    // the object is activated and the animator loads it.
    root->setActive(false);
    auto* a = root->addComponent<Animator>();
    a->controller = "animators/Fighter.json";
    root->setActive(true);
    ASSERT_TRUE(a->controllerData());
    EXPECT_EQ(world.system<plat::AnimatorSystem>().count(), 1u);
    run(0.25f);
    EXPECT_TRUE(a->currentState().isName("Idle"));
    EXPECT_NEAR(a->currentState().normalizedTime, 0.25f, 1e-4f);
    a->setEnabled(false);
    EXPECT_EQ(world.system<plat::AnimatorSystem>().count(), 0u);
    run(0.25f);
    // Same value as before the pause of 15 frames: a disabled animator keeps its state and time
    // but does not advance.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.25f, 1e-4f);

    auto* broken = world.createObject("Broken");
    broken->setActive(false);
    auto* b = broken->addComponent<Animator>();
    b->controller = "animators/Missing.json";
    broken->setActive(true);
    run(kDt);
    EXPECT_FALSE(b->controllerData());
    // Without a controller there is no current state. The index is -1, and even an empty name must
    // not match it.
    EXPECT_EQ(b->currentState().index, -1);
    EXPECT_FALSE(b->currentState().isName(""));
}

struct BadController {
    const char* text;
    const char* where;  // expected start of the message after the file name
};

class ControllerErrors : public testing::TestWithParam<BadController> {
protected:
    test::FixtureAssets assets;
    plat::World world;
};

TEST_P(ControllerErrors, NameTheFileAndJsonPath) {
    std::string error;
    auto c = AnimatorController::parse(GetParam().text, "animators/Bad.json", error);
    EXPECT_FALSE(c);
    // rfind with position 0 tests whether the message starts with the text, so the path must come
    // directly after the file name and not just appear somewhere.
    EXPECT_EQ(error.rfind(std::string("animators/Bad.json: ") + GetParam().where, 0), 0u) << error;
}

// Each text has one intended mistake and is otherwise complete enough to reach it: the transition
// to the unknown state B, for example, has an exit time, because one without conditions or exit
// time is refused for that reason. The second row also expects the clip's own error, with its
// path, inside the controller's message.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerErrors, testing::Values(
    BadController{R"({"states": [{"name": "A", "clip": "clips/Missing.json"}]})", "/states/0/clip: unknown clip"},
    BadController{R"({"states": [{"name": "A", "clip": "clips/Unordered.json"}]})", "/states/0/clip: unknown clip: clips/Unordered.json: /tracks/0/position/1/time"},
    BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "/transitions/0/to"},
    BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x"}]}]})", "/transitions/0/conditions/0/parameter"},
    BadController{R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "x", "mode": "equals", "threshold": 1}]}]})", "/transitions/0/conditions/0/mode"},
    BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "/transitions/0: a transition without conditions"},
    BadController{R"({"states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]})", "/states/0/behaviours/0/type"},
    BadController{R"({"states": [{"name": "A", "behaviours": [{"type": "TestJournalBehaviour", "colour": 1}]}]})", "/states/0/behaviours/0/colour"},
    BadController{R"({"states": [{"name": "A", "behaviours": [{"type": "TestJournalBehaviour", "label": 3}]}]})", "/states/0/behaviours/0/label"},
    BadController{R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
    BadController{R"({"states": [{"name": "A", "clipp": "x"}]})", "/states/0/clipp"},
    BadController{R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"},
    BadController{R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "states": [{"name": "A"}]})", "/parameters/0/default"},
    BadController{R"({"states": []})", "/states"},
    BadController{R"({"states": [)", "not valid JSON"}));

TEST(AnimationClip, InterpolatesLinearlyAndByShortestSlerpAndHoldsBeyondTheEnds) {
    std::string error;
    auto clip = plat::AnimationClip::parse(R"({"length": 2, "tracks": [{"path": "A",
        "position": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 2, 0]}],
        "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]})", "clips/T.json", error);
    ASSERT_TRUE(clip) << error;
    const auto& t = clip->tracks[0];
    // Halfway between the keys at 0.5 and 1.5, so y is 1. The next two lines lie outside the keys:
    // continuing the line would give -1 at time 0 and 3 at time 2, but the end values 0 and 2 are
    // held.
    EXPECT_NEAR(plat::AnimationClip::sample(t.position, 1.0f).y, 1.f, 1e-6f);
    EXPECT_NEAR(plat::AnimationClip::sample(t.position, 0.f).y, 0.f, 1e-6f);
    EXPECT_NEAR(plat::AnimationClip::sample(t.position, 2.f).y, 2.f, 1e-6f);
    const glm::quat half = plat::AnimationClip::sample(t.rotation, 0.5f);
    EXPECT_NEAR(glm::dot(half, plat::eulerToQuat({0, 45, 0})), 1.f, 1e-5f);
}

}  // namespace
