/*
 * Pins down when delayed calls and routines run as a world is stepped in fixed frames. A test
 * schedules work on a Probe, advances time with seconds() or world.frame(), then checks the
 * probe's counter, the order of lines in the journal or the scheduler's own totals. Delayed calls
 * and the counting routine raise the same counter, so expected values are sums of both.
 */
#include <gtest/gtest.h>

#include "platform/world/Api.h"
#include "platform/time/Time.h"
#include "support/Probe.h"

using test::Probe;

namespace {

struct Scheduling : testing::Test {
    plat::World world;
    Probe* probe = nullptr;
    Scheduling() {
        // The journal is static and keeps lines from earlier tests, so it is emptied before this
        // test's probe can write to it.
        Probe::journal().clear();
        probe = world.createObject("A")->addComponent<Probe>();
    }
    void seconds(float s, float dt = 0.1f) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient that lands just under 9 for
        // 0.9 / 0.1 still gives nine frames.
        int n = static_cast<int>(s / dt + 0.5f);
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

TEST_F(Scheduling, DelayedCallRunsOnceAfterGameTime) {
    probe->callLater("Tick", 1.0f);
    seconds(0.9f);
    EXPECT_EQ(probe->counter, 0);
    seconds(0.2f);
    EXPECT_EQ(probe->counter, 1);
    seconds(2);
    EXPECT_EQ(probe->counter, 1);
}

TEST_F(Scheduling, CallsDueInOneFrameRunByDueTimeThenRequestOrder) {
    const char* labels[] = {"a", "b", "c", "d", "e"};
    const float delays[] = {0.3f, 0.1f, 0.3f, 0.2f, 0.1f};
    for (int i = 0; i < 5; ++i) {
        auto* p = world.createObject(labels[i])->addComponent<Probe>();
        p->label = labels[i];
        p->callLater("Tick", delays[i]);
    }
    Probe::journal().clear();
    // A single frame of 0.5 s makes all five calls due together. Sorted by delay they are b and e
    // at 0.1, d at 0.2, a and c at 0.3, with ties in request order.
    world.frame(0.5f);
    std::vector<std::string> ticks;
    for (const std::string& line : Probe::journal()) {
        if (line.ends_with(".Tick")) ticks.push_back(line);
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"b.Tick", "e.Tick", "d.Tick", "a.Tick", "c.Tick"}));
}

TEST_F(Scheduling, TimeScaleZeroHoldsCallsAndRoutinesButNotFrames) {
    probe->callLater("Tick", 0.5f);
    probe->startRoutine(probe->CountEverySecond(3));
    plat::Time::setTimeScale(0);
    Probe::journal().clear();
    // Five seconds in steps of 0.1 are 50 frames, hence the 50 frame lines expected below.
    seconds(5);
    EXPECT_EQ(probe->counter, 0);
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "probe.frame"), 50)
        << "per-frame hooks still run at time scale 0";
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "probe.physics"), 0);
    plat::Time::setTimeScale(1);
    seconds(0.6f);
    EXPECT_EQ(probe->counter, 1) << "the call, not yet the routine";
    // Now 3.6 s of scaled time have passed: three counts from the routine plus one from the call
    // make 4.
    seconds(3);
    EXPECT_EQ(probe->counter, 4);
}

TEST_F(Scheduling, CallsSurviveDeactivationRoutinesDoNot) {
    probe->callLater("Tick", 0.5f);
    probe->startRoutine(probe->CountEverySecond(5));
    probe->sceneObject().setActive(false);
    seconds(2);
    EXPECT_EQ(probe->counter, 1) << "the delayed call ran; the routine stopped";
    probe->sceneObject().setActive(true);
    // Reactivating must not revive the routine, which would have raised the counter within these
    // three seconds.
    seconds(3);
    EXPECT_EQ(probe->counter, 1);
}

TEST_F(Scheduling, DestructionCancelsCallsAndRoutines) {
    probe->callLater("Tick", 0.5f);
    probe->startRoutine(probe->CountEverySecond(5));
    world.destroy(&probe->sceneObject());
    seconds(3);
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(Scheduling, CancelCallsByNameLeavesOthers) {
    probe->callLater("Tick", 0.5f);
    probe->callLater("Tick", 0.7f);
    // This call has another name, so cancelling Tick leaves it queued until it comes due at 0.2 s.
    probe->callLater("Missing", 0.2f);
    EXPECT_TRUE(probe->isCallPending("Tick"));
    probe->cancelCalls("Tick");
    EXPECT_FALSE(probe->isCallPending("Tick"));
    seconds(1);
    EXPECT_EQ(probe->counter, 0);
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u) << "an unknown method is dropped, logged";
}

TEST_F(Scheduling, WaitOfZeroStillYieldsAFrame) {
    struct Once : plat::Behaviour {
        int steps = 0;
        plat::Routine run() {
            ++steps;
            co_await plat::WaitSeconds{0};
            ++steps;
            co_await plat::NextFrame{};
            ++steps;
        }
    };
    auto* o = world.createObject("B")->addComponent<Once>();
    o->startRoutine(o->run());
    EXPECT_EQ(o->steps, 1) << "runs at once up to the first wait";
    world.frame(0.1f);
    EXPECT_EQ(o->steps, 2);
    world.frame(0.1f);
    EXPECT_EQ(o->steps, 3);
}

}  // namespace
