/*
 * Checks the end-of-run panel and the counters behind it: time formatting first, then one whole
 * run from start to removal. The counters are static and outlive a world, so the run test begins
 * by clearing them through Show, which both displays and resets them.
 */
#include "ui/RunSummary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"

namespace {

struct TimeCase {
    double seconds;
    const char* shown;
};

class RunSummaryTime : public testing::TestWithParam<TimeCase> {};

TEST_P(RunSummaryTime, ShowsMinutesAndSeconds) {
    char out[16];
    RunSummary::FormatTime(GetParam().seconds, out);
    EXPECT_STREQ(out, GetParam().shown);
}

// Fractions are cut, not rounded (61.9 gives 1:01), negatives show as zero, and minutes do not
// turn into hours (4500 s is 75:00). Both huge values give the same capped text, which fits the 16
// characters.
INSTANTIATE_TEST_SUITE_P(Cases, RunSummaryTime,
                         testing::Values(TimeCase{0, "0:00"}, TimeCase{-5, "0:00"}, TimeCase{59.99, "0:59"},
                                         TimeCase{61.9, "1:01"}, TimeCase{4500, "75:00"}, TimeCase{1e12, "99999:40"},
                                         TimeCase{1e30, "99999:40"}));

std::string line(plat::World& world, const char* name) {
    plat::SceneObject* o = world.findByName(std::string("RunSummary/Panel/") + name);
    const plat::Text* t = o ? o->component<plat::Text>() : nullptr;
    // A missing object or text gives a marker string, so the comparison fails with a readable
    // message instead of a null access.
    return t ? t->text : "(none)";
}

TEST(RunSummary, CountsTheRunShowsItAndStartsANewOne) {
    plat::World world;
    RunSummary::Show(8);  // whatever an earlier test left is shown and cleared
    world.frame(1.f / 60);
    // Removes the panel just shown, so the lookups below find only the second one.
    for (plat::SceneObject* o : world.roots()) world.destroy(o);
    world.frame(1.f / 60);

    EXPECT_EQ(RunSummary::secondsPlayed(), 0) << "nothing started yet";
    RunSummary::LevelStarted();
    for (int i = 0; i < 120; ++i) world.frame(1.f / 60);
    RunSummary::LevelStarted();  // a later level does not restart the count
    for (int i = 0; i < 60; ++i) world.frame(1.f / 60);
    RunSummary::CardTaken();
    RunSummary::CardTaken();
    // 120 and 60 frames make 3 s; a restart at the second LevelStarted would leave 1 s.
    EXPECT_NEAR(RunSummary::secondsPlayed(), 3, 1e-3);

    RunSummary::Show(8);
    EXPECT_EQ(line(world, "Title"), "All eight levels cleared");
    EXPECT_EQ(line(world, "Time"), "Time played 0:03");
    EXPECT_EQ(line(world, "Levels"), "Levels 8");
    EXPECT_EQ(line(world, "Cards"), "Cards taken 2");
    EXPECT_EQ(RunSummary::cardsTaken(), 0) << "the next run counts afresh";
    EXPECT_EQ(RunSummary::secondsPlayed(), 0);

    // It stays for its time without a tap, then goes.
    for (int i = 0; i < int(RunSummary::kSeconds * 60) - 5; ++i) world.frame(1.f / 60);
    EXPECT_NE(world.findByName("RunSummary"), nullptr);
    // The loop above stops about five frames short of kSeconds and this one ends about five past
    // it, so the exact frame of removal is left open.
    for (int i = 0; i < 10; ++i) world.frame(1.f / 60);
    EXPECT_EQ(world.findByName("RunSummary"), nullptr);
}

}  // namespace
