/*
 * Steps a world through frames and checks what tweens write into transforms and images. A static
 * maker on Tween starts the motion and returns a handle, on which easing, loops and the completion
 * callback are set. Values are written and callbacks fired inside world.frame(), so nothing moves
 * between making a tween and the next frame. A handle converts to true while its tween lives, and
 * its copies turn false with it when the tween completes, is killed or loses its target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using plat::Ease;
using plat::LoopType;
using plat::Tween;

namespace {

constexpr float kDt = 1.f / 60;

// Angle in degrees between two rotations.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product of unit quaternions is the cosine of half the angle, hence the factor 2: for
    // 60 degrees it is about 0.866, whose arc cosine is 30. The absolute value is needed because q
    // and -q are the same rotation, and the cap at 1 keeps rounding from making acos return NaN.
    return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

struct TweenFixture : testing::Test {
    // Declaration order matters here: box is created in world, and t refers to the transform of
    // box, so both depend on the members above them.
    plat::World world;
    plat::SceneObject* box = world.createObject("Box");
    plat::Transform& t = box->transform();

    // Runs whole frames for `seconds` of game time.
    void run(float seconds, float dt = kDt) {
        // Rounds to the nearest whole frame, so 0.5 s at 1/60 gives 30 frames even if the division
        // lands slightly below. A negative time gives a negative count and runs no frames.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

// --- easing and end values ---------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float atHalf;  // eased progress half way through
};

class Easing : public TweenFixture, public testing::WithParamInterface<EaseCase> {};

TEST_P(Easing, FollowsTheCurveAndEndsExactlyOnTheTarget) {
    const auto c = GetParam();
    t.setLocalScale(glm::vec3(1));
    int completed = 0;
    // The axes cover different spans, 2 and 4, to show that one eased progress drives them all.
    // With OutQuad half way at 0.75, x is 1 + 2 * 0.75 = 2.5 and y is 1 + 4 * 0.75 = 4.
    Tween tw = Tween::scale(t, glm::vec3(3, 5, 1), 1).setEase(c.ease).onComplete([&] { ++completed; });
    run(0.5f);
    EXPECT_NEAR(t.localScale().x, 1 + 2 * c.atHalf, 1e-4f);
    EXPECT_NEAR(t.localScale().y, 1 + 4 * c.atHalf, 1e-4f);
    EXPECT_TRUE(tw.isActive());
    run(0.5f);
    EXPECT_EQ(t.localScale(), glm::vec3(3, 5, 1));  // exactly
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw);
    // Time past the end must not fire the callback a second time.
    run(0.5f);
    EXPECT_EQ(completed, 1);
}

// The bounce value follows from the usual formula for that arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 +
// 0.75 = 0.765625.
INSTANTIATE_TEST_SUITE_P(Curves, Easing, testing::Values(
    EaseCase{Ease::OutQuad, 0.75f},        // the default curve
    EaseCase{Ease::OutBounce, 0.765625f},  // second bounce arc
    EaseCase{Ease::Linear, 0.5f}));

TEST_F(TweenFixture, TheDefaultEasingIsOutQuad) {
    // No easing is set on purpose. At a quarter of the time a linear tween would be at 1, while
    // OutQuad is at 1.75.
    Tween::localPosition(t, {4, 0, 0}, 1);
    run(0.25f);
    EXPECT_NEAR(t.localPosition().x, 4 * 0.4375f, 1e-4f);  // 1 - (1 - 0.25)^2
}

TEST(EaseCurves, StartAtZeroEndAtOneAndBounceNeverOvershoots) {
    for (Ease e : {Ease::OutQuad, Ease::OutBounce, Ease::Linear}) {
        EXPECT_FLOAT_EQ(plat::easeAt(e, 0), 0);
        EXPECT_NEAR(plat::easeAt(e, 1), 1, 1e-6f);
        EXPECT_FLOAT_EQ(plat::easeAt(e, -1), 0);  // clamped
        EXPECT_NEAR(plat::easeAt(e, 2), 1, 1e-6f);
    }
    for (int i = 0; i <= 100; ++i) EXPECT_LE(plat::easeAt(Ease::OutBounce, i / 100.f), 1 + 1e-6f);
}

// --- the properties ----------------------------------------------------------------------------

TEST_F(TweenFixture, LocalPositionIsInTheParentsSpace) {
    plat::SceneObject* parent = world.createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    t.setParent(&parent->transform(), false);
    // Taken as a world position, this target would bring the world x to 0; in the parent's space
    // it stays at the parent's 10.
    Tween::localPosition(t, {0, 2, 0}, 0.5f);
    run(0.5f);
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 2, 0));
    EXPECT_NEAR(t.position().x, 10, 1e-5f);
}

TEST_F(TweenFixture, LocalRotationTurnsTheShortWay) {
    // From 170 to -170, which is the same as 190, it is 20 degrees through 180 or 340 degrees
    // through 0.
    t.setLocalEulerAngles({0, 170, 0});
    Tween::localRotation(t, {0, -170, 0}, 1).setEase(Ease::Linear);
    run(0.5f);
    // Half way the short way is 180; the long way would pass 0.
    EXPECT_LT(degreesBetween(t.localRotation(), plat::eulerToQuat({0, 180, 0})), 0.05f);
    run(0.5f);
    EXPECT_LT(degreesBetween(t.localRotation(), plat::eulerToQuat({0, -170, 0})), 1e-3f);
}

TEST_F(TweenFixture, LocalRotationToAnEulerTargetAboutOneAxis) {
    Tween::localRotation(t, {0, 0, -60}, 0.4f).setEase(Ease::Linear);
    run(0.2f);
    EXPECT_LT(degreesBetween(t.localRotation(), plat::eulerToQuat({0, 0, -30})), 0.05f);
    run(0.2f);
    EXPECT_NEAR(t.localAnglesDeg().z, 300, 1e-2f);  // -60 as the transform reports it
}

TEST_F(TweenFixture, WorldRotationReachesItsTargetUnderATurnedParent) {
    plat::SceneObject* parent = world.createObject("Parent");
    parent->transform().setLocalEulerAngles({0, 90, 0});
    t.setParent(&parent->transform(), false);
    // Looking along +z with up pointing down is half a turn about z, on a different axis from the
    // parent's quarter turn about y.
    const glm::quat target = glm::quatLookAtLH(glm::vec3(0, 0, 1), glm::vec3(0, -1, 0));
    Tween::rotation(t, target, 0.5f);
    run(0.5f);
    EXPECT_LT(degreesBetween(t.rotation(), target), 1e-3f);
    // World rotation is parent times local, so the local value has to be the parent's inverse
    // times the target.
    EXPECT_LT(degreesBetween(t.localRotation(), glm::inverse(parent->transform().rotation()) * target), 1e-3f);
}

TEST_F(TweenFixture, FillAmountRunsFromTheCurrentFill) {
    auto* image = box->addComponent<plat::Image>();
    image->fillAmount = 0.2f;
    Tween::fillAmount(*image, 0.8f, 0.2f).setEase(Ease::Linear);
    run(0.1f);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
    run(0.1f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.8f);
}

TEST_F(TweenFixture, TheStartIsTheValueWhenTheTweenIsMade) {
    // A start other than the default scale makes the origin visible: from 2 to 4 the middle is 3,
    // whereas from 1 it would be 2.5.
    t.setLocalScale(glm::vec3(2));
    Tween::scale(t, glm::vec3(4), 1).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(t.localScale().x, 3, 1e-4f);
}

TEST_F(TweenFixture, AZeroDurationTweenEndsInTheNextTweenPhase) {
    int completed = 0;
    Tween::scale(t, glm::vec3(0), 0).onComplete([&] { ++completed; });
    // Even with no duration the value is not written at the call, so the caller still sees the old
    // scale until a frame runs.
    EXPECT_EQ(t.localScale(), glm::vec3(1));
    world.frame(kDt);
    EXPECT_EQ(t.localScale(), glm::vec3(0));
    EXPECT_EQ(completed, 1);
}

// --- loops -------------------------------------------------------------------------------------

TEST_F(TweenFixture, EndlessYoyoGoesThereAndBackForever) {
    int completed = 0;
    Tween tw = Tween::scale(t, glm::vec3(1.2f), 1).setLoops(-1, LoopType::Yoyo).onComplete([&] { ++completed; });
    struct Sample {
        float at, x;
    };
    // Back retraces forward in reverse time: half way back is the forward value at 0.5.
    const Sample samples[] = {{0.5f, 1.15f}, {1.0f, 1.2f}, {1.5f, 1.15f}, {2.0f, 1.0f}, {2.5f, 1.15f}, {3.75f, 1.0875f}};
    float now = 0;
    for (const Sample& s : samples) {
        // Sample times count from the start of the tween, so just the gap since the previous
        // sample is run.
        run(s.at - now);
        now = s.at;
        EXPECT_NEAR(t.localScale().x, s.x, 1e-3f) << "at " << s.at << " s";
    }
    run(30, 1.f / 3);  // long frames too
    EXPECT_TRUE(tw.isPlaying());
    EXPECT_EQ(completed, 0);
    EXPECT_GE(t.localScale().x, 1 - 1e-4f);
    EXPECT_LE(t.localScale().x, 1.2f + 1e-4f);
}

struct LoopCase {
    int loops;
    LoopType type;
    // Compared exactly, so the last step has to land on the resting value itself and not merely
    // near it.
    float endX;       // where it rests when done
    float atOneHalf;  // value 1.5 loops in (or the end value when already done)
};

class FiniteLoops : public TweenFixture, public testing::WithParamInterface<LoopCase> {};

TEST_P(FiniteLoops, CompleteOnceAfterAllLoopsAndRestWhereTheLastEnds) {
    const auto c = GetParam();
    int completed = 0;
    Tween::localPosition(t, {1, 0, 0}, 1).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] {
        ++completed;
    });
    run(1.5f);
    EXPECT_NEAR(t.localPosition().x, c.atOneHalf, 1e-4f);
    // Stops 0.1 s before the expected end, then the 0.2 s below cross it. Three loops run 1.4 s
    // here, to 2.9 s in total. For zero loops the time is 1 - 1.6 = -0.6, so no frames run and the
    // tween is already done.
    run(std::max(1, c.loops) - 1.5f - 0.1f);
    if (c.loops > 1) EXPECT_EQ(completed, 0);
    run(0.2f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localPosition().x, c.endX);
}

INSTANTIATE_TEST_SUITE_P(Cases, FiniteLoops, testing::Values(
    LoopCase{2, LoopType::Yoyo, 0, 0.5f},       // there and back: ends at the start
    LoopCase{3, LoopType::Yoyo, 1, 0.5f},       // there, back, there
    LoopCase{2, LoopType::Restart, 1, 0.5f},    // jumps back to the start for the second play
    LoopCase{0, LoopType::Restart, 1, 1}));     // zero plays counts as one

TEST_F(TweenFixture, OneLongFrameFinishesEveryLoopAndCompletesOnce) {
    int completed = 0;
    Tween::scale(t, glm::vec3(2), 0.05f).setLoops(5, LoopType::Yoyo).onComplete([&] { ++completed; });
    // Five loops of 0.05 s take 0.25 s and fit in this one frame of 0.333 s. An odd number of yoyo
    // legs ends at the far value, 2.
    world.frame(1.f / 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localScale(), glm::vec3(2));
}

// --- pause, time scale, kill ----------------------------------------------------------------------

TEST_F(TweenFixture, PauseHoldsTheValueAndPlayResumesWhereItStopped) {
    int completed = 0;
    Tween tw = Tween::localPosition(t, {1, 0, 0}, 1).setEase(Ease::Linear).onComplete([&] { ++completed; });
    run(0.3f);
    tw.pause();
    EXPECT_TRUE(tw.isActive());
    EXPECT_FALSE(tw.isPlaying());
    const float held = t.localPosition().x;
    EXPECT_NEAR(held, 0.3f, 1e-4f);
    run(2);
    EXPECT_EQ(t.localPosition().x, held);
    EXPECT_EQ(completed, 0);
    tw.play();
    // Time spent paused does not count: 0.3 s before the pause and 0.6 s now give 0.9, although 2
    // s passed in between.
    run(0.6f);
    EXPECT_NEAR(t.localPosition().x, 0.9f, 1e-4f);
    EXPECT_EQ(completed, 0);
    run(0.1f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, NothingMovesAtTimeScaleZero) {
    Tween tw = Tween::localPosition(t, {1, 0, 0}, 0.5f);
    run(0.1f);
    const glm::vec3 held = t.localPosition();
    plat::Time::setTimeScale(0);
    run(2);
    EXPECT_EQ(t.localPosition(), held);
    EXPECT_TRUE(tw.isActive());
    // Once the scale is back, the 0.4 s that follow join the 0.1 s from before the stop to fill
    // the 0.5 s duration.
    plat::Time::setTimeScale(1);
    run(0.4f);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
}

TEST_F(TweenFixture, KillLeavesTheValueWhereItIsWithoutTheCallback) {
    int completed = 0;
    Tween tw = Tween::localPosition(t, {1, 0, 0}, 1).onComplete([&] { ++completed; });
    Tween copy = tw;
    run(0.5f);
    const glm::vec3 at = t.localPosition();
    tw.kill();
    EXPECT_FALSE(copy.isActive());  // every handle of it sees the end
    // Longer than the half second that was left, so a tween still alive would have moved on and
    // called back by now.
    run(1);
    EXPECT_EQ(t.localPosition(), at);
    EXPECT_EQ(completed, 0);
    copy.play();  // calls on an ended tween do nothing
    copy.kill();
    run(0.1f);
    EXPECT_EQ(t.localPosition(), at);
}

TEST_F(TweenFixture, KillTweensOfOneTargetLeavesTheOthersRunning) {
    plat::Transform& other = world.createObject("Other")->transform();
    auto* image = box->addComponent<plat::Image>();
    image->fillAmount = 0;
    int completed = 0;
    auto count = [&] { ++completed; };
    Tween::scale(t, glm::vec3(2), 1).onComplete(count);
    Tween::localPosition(t, {1, 1, 1}, 1).onComplete(count);
    Tween::fillAmount(*image, 1, 1).onComplete(count);  // same object, another target
    Tween::scale(other, glm::vec3(3), 1).onComplete(count);
    run(0.2f);
    // Matching is by exact target: the scale and position tweens both drive this transform, while
    // the image is a target of its own. The second call returns 0 because tweens already ended are
    // not counted again.
    EXPECT_EQ(Tween::killTweensOf(t), 2);
    EXPECT_EQ(Tween::killTweensOf(t), 0);
    const glm::vec3 scaleAt = t.localScale();
    run(1);
    EXPECT_EQ(t.localScale(), scaleAt);
    EXPECT_EQ(other.localScale(), glm::vec3(3));
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    // The image's tween and the other object's tween finish; the two killed ones add nothing.
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenFixture, KillTweensOfASceneObjectEndsThoseOfAllItsComponents) {
    auto* image = box->addComponent<plat::Image>();
    plat::Transform& child = world.createObject("Child", &t)->transform();
    Tween::scale(t, glm::vec3(2), 1);
    Tween::fillAmount(*image, 0, 1);
    Tween kept = Tween::scale(child, glm::vec3(2), 1);  // a child is another object
    // Given the object and not one component, the call takes in both its transform and its image,
    // but does not go down to children.
    EXPECT_EQ(Tween::killTweensOf(*box), 2);
    EXPECT_TRUE(kept);
}

TEST_F(TweenFixture, KillAllEndsEveryTweenWithoutCallbacks) {
    int completed = 0;
    Tween a = Tween::scale(t, glm::vec3(2), 1).onComplete([&] { ++completed; });
    // An endless tween cannot finish by itself, so its handle turning false is due to killAll().
    Tween b = Tween::localPosition(world.createObject("Other")->transform(), {1, 0, 0}, 1).setLoops(-1);
    b.pause();  // paused ones too
    run(0.5f);
    EXPECT_EQ(Tween::killAll(), 2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    run(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.system<plat::TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenFixture, ATweenWhoseTargetIsDestroyedEndsSilently) {
    plat::SceneObject* piece = world.createObject("Piece");
    int completed = 0;
    Tween tw = Tween::scale(piece->transform(), glm::vec3(0), 2).onComplete([&] { ++completed; });
    run(0.5f);
    world.destroy(piece);
    // The tween had 1.5 s left when its target was destroyed, so 3 s would have brought the
    // callback if it were still running.
    run(3);
    EXPECT_FALSE(tw);
    EXPECT_EQ(completed, 0);
}

// --- callbacks ---------------------------------------------------------------------------------

TEST_F(TweenFixture, ACallbackCanChainTheNextTweenFromTheEndValue) {
    // A lever turns, then the bridge it drives swings down, then the way opens.
    plat::Transform& bridge = world.createObject("Bridge")->transform();
    bool open = false;
    Tween::localRotation(t, {0, 0, -60}, 0.4f).onComplete([&] {
        // Made while the first tween is completing, so it gets no step in that same phase. The
        // bridge is still at identity after 0.4 s, not yet done at 0.85 s and done by 0.95 s.
        Tween::rotation(bridge, plat::eulerToQuat({90, 0, 0}), 0.5f).onComplete([&] { open = true; });
    });
    run(0.4f);
    EXPECT_FALSE(open);
    EXPECT_EQ(bridge.rotation(), glm::quat(1, 0, 0, 0));  // the second starts next phase
    run(0.45f);
    EXPECT_FALSE(open);
    run(0.1f);
    EXPECT_TRUE(open);
    EXPECT_LT(degreesBetween(bridge.rotation(), plat::eulerToQuat({90, 0, 0})), 1e-3f);
}

TEST_F(TweenFixture, ACallbackThatKillsEverythingStopsTheRestOfThePhase) {
    plat::Transform& other = world.createObject("Other")->transform();
    int otherCompleted = 0;
    // Both tweens come due in the same frame, and this callback kills the second before its turn.
    // The first already holds its end value because that is written before its callback runs,
    // while the second stays short of 2.
    Tween::scale(t, glm::vec3(2), 0.1f).onComplete([] { Tween::killAll(); });
    Tween later = Tween::scale(other, glm::vec3(2), 0.1f).onComplete([&] { ++otherCompleted; });
    run(0.1f);
    EXPECT_FALSE(later);
    EXPECT_EQ(otherCompleted, 0);
    EXPECT_EQ(t.localScale(), glm::vec3(2));
    EXPECT_LT(other.localScale().x, 2);
}

// --- as a component's field --------------------------------------------------------------------

class Pulse : public plat::Behaviour {
public:
    // Reflected like any other field; read through the registry, it yields a bool telling whether
    // the tween is active.
    Tween tweener;
    static void reflect(plat::Reflector<Pulse>& r) { r.field("tweener", &Pulse::tweener); }
};
// The initialiser registers the type by its side effect; the registry lookup in the test below
// depends on it.
const bool registered = plat::registerComponent<Pulse>("TestTweenPulse");

TEST_F(TweenFixture, ACopiedComponentDoesNotShareItsOriginalsTween) {
    auto* pulse = box->addComponent<Pulse>();
    pulse->tweener = Tween::scale(t, glm::vec3(2), 1).setLoops(-1, LoopType::Yoyo);
    // Copying the component must leave the copy with an empty handle. A shared one would let the
    // pause() below stop the original's endless tween.
    plat::SceneObject* copy = world.instantiate(*box);
    Pulse* copied = copy->component<Pulse>();
    EXPECT_FALSE(copied->tweener);
    copied->tweener.pause();
    EXPECT_TRUE(pulse->tweener.isPlaying());
    const plat::FieldInfo* field = plat::TypeRegistry::of<Pulse>()->field("tweener");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->get(static_cast<plat::Object*>(pulse)).as<bool>(), true);
}

}  // namespace

namespace {

TEST(TweenHandles, AHandleFromAnEarlierWorldNamesNothingInTheNextOne) {
    Tween old;
    {
        // The inner block ends this world before the second is built, while the handle declared
        // outside lives on.
        plat::World first;
        old = Tween::scale(first.createObject("A")->transform(), glm::vec3(2), 1);
        EXPECT_TRUE(old);
    }
    EXPECT_FALSE(old);  // no world: dead, and calls are harmless
    old.pause();
    plat::World second;
    plat::Transform& t = second.createObject("B")->transform();
    Tween fresh = Tween::localPosition(t, {1, 0, 0}, 0.5f);  // the same slot as the old one
    EXPECT_FALSE(old);
    // The slot is in use again, so a handle that identified its tween by slot alone would kill the
    // new one here.
    old.kill();
    EXPECT_TRUE(fresh);
    // Thirty frames of 1/60 s fill the 0.5 s duration, showing that the new tween was not
    // disturbed.
    for (int i = 0; i < 30; ++i) second.frame(kDt);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
}

}  // namespace
