// Frame phase timing for the inspector's graph: only when asked for, every phase laid into
// the frame that ran it, and the history a ring of the last frames.
#include <gtest/gtest.h>

#include "platform/world/World.h"
#ifdef BLADEBLOOM_INSPECTOR
#include "platform/inspector/PhaseHistory.h"
#endif

namespace {

TEST(FramePhaseTimes, AreWrittenOnlyWhileATimesRecordIsSet) {
    plat::World world;
    plat::FramePhaseTimes times;
    times.ms.fill(-1);
    world.frame(1.f / 60);
    EXPECT_EQ(times.ms[0], -1) << "untouched while not set";
    world.setPhaseTimes(&times);
    world.frame(1.f / 60);
    float sum = 0;
    for (float ms : times.ms) {
        EXPECT_GE(ms, 0);
        sum += ms;
    }
    EXPECT_GT(sum, 0) << "a frame takes some time";
    world.setPhaseTimes(nullptr);
    times.ms.fill(-1);
    world.frame(1.f / 60);
    EXPECT_EQ(times.ms[3], -1);
}

#ifdef BLADEBLOOM_INSPECTOR
TEST(PhaseHistory, KeepsTheLastFramesOldestFirst) {
    plat::PhaseHistory h;
    for (size_t i = 0; i < plat::PhaseHistory::kFrames + 10; ++i) {
        plat::FramePhaseTimes t;
        t.ms[size_t(plat::FramePhase::Physics)] = float(i);
        h.push(t);
    }
    ASSERT_EQ(h.size(), plat::PhaseHistory::kFrames);
    EXPECT_EQ(h.at(plat::FramePhase::Physics, 0), 10.f) << "the ten oldest are gone";
    EXPECT_EQ(h.at(plat::FramePhase::Physics, h.size() - 1), float(plat::PhaseHistory::kFrames + 9));
    EXPECT_EQ(h.largest(plat::FramePhase::Physics), float(plat::PhaseHistory::kFrames + 9));
    EXPECT_EQ(h.at(plat::FramePhase::Render, 5), 0.f);
    EXPECT_EQ(h.at(plat::FramePhase::Physics, h.size()), 0.f) << "past the end reads zero";
}
#endif

}  // namespace
