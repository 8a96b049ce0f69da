/*
 * Checks which seed a run of the game gets and that the seed alone is enough to repeat its random
 * draws. Command lines go through the real parser into AppOptions, and RunSeed::choose turns those
 * and a clock value into a seed. RunSeed::start goes further: it stores the seed in the options,
 * seeds the shared generator and logs a line. The clock is passed in as a number, so no test
 * depends on the real time.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/RunSeed.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace {

// The options the command line makes of `args`.
plat::AppOptions parsed(std::vector<std::string> args) {
    // The parser expects argv as main gets it, with the program name first.
    args.insert(args.begin(), "bladebloom");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, which must not be changed or resized until parse
    // has returned.
    for (auto& a : args) argv.push_back(a.c_str());
    plat::AppOptions o;
    std::ostringstream out, err;
    EXPECT_FALSE(plat::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), o, out, err).has_value()) << err.str();
    return o;
}

constexpr uint64_t kMorning = 1'700'000'000'000'000'000ull;  // a wall clock, nanoseconds

// When fromClock is true the seed field is not compared, so its value in such a case means
// nothing.
struct SeedCase {
    std::vector<std::string> args;
    bool fromClock;     // else `seed`
    uint32_t seed;
};

class RunSeeds : public testing::TestWithParam<SeedCase> {};

TEST_P(RunSeeds, GivenSeedsWinAndOnlyWindowRunsReadTheClock) {
    const SeedCase c = GetParam();
    const plat::AppOptions o = parsed(c.args);
    const uint32_t now = plat::RunSeed::choose(o, kMorning), later = plat::RunSeed::choose(o, kMorning + 1);
    if (c.fromClock) {
        EXPECT_NE(now, later) << "two window launches a nanosecond apart deal differently";
    } else {
        EXPECT_EQ(now, c.seed);
        EXPECT_EQ(later, c.seed) << "the clock does not matter";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunSeeds, testing::Values(
    SeedCase{{"--headless"}, false, 1},                     // tests and tools repeat exactly
    SeedCase{{"--script", "a.txt"}, false, 1},              // a script is headless
    SeedCase{{"--headless", "--seed", "77"}, false, 77},
    SeedCase{{"--seed", "77"}, false, 77},                  // a window run told its seed
    SeedCase{{"--seed", "1"}, false, 1},                    // 1 given is still given
    SeedCase{{"--seed", "0"}, false, 0},
    SeedCase{{}, true, 0},                                  // a window run
    SeedCase{{"--autoplay"}, true, 0}));

TEST(RunSeed, WindowLaunchesCloseTogetherStillGetDifferentSeeds) {
    const plat::AppOptions window = parsed({});
    std::set<uint32_t> seeds;
    // A thousand launches a microsecond apart, and a thousand a second apart.
    for (uint64_t i = 0; i < 1000; ++i) {
        seeds.insert(plat::RunSeed::choose(window, kMorning + i * 1000));
        seeds.insert(plat::RunSeed::choose(window, kMorning + i * 1'000'000'000ull));
    }
    // Both series start at the same time when i is 0, so 2000 calls see 1999 different times. With
    // no collision there are 1999 seeds, and the bound of 1998 leaves room for one.
    EXPECT_GE(seeds.size(), 1998u) << "at most a chance collision among 2000 32-bit draws";
}

TEST(RunSeed, StartSeedsTheGeneratorAndLogsHowToRepeatTheRun) {
    plat::AppOptions window = parsed({});
    plat::Log::clearRecent();
    const uint32_t seed = plat::RunSeed::start(window, kMorning);
    EXPECT_EQ(window.seed, seed) << "the recording of the run starts from the seed it played";
    // Drawn before the generator is seeded again below, so this is the first number after start.
    // It is compared twice more.
    const uint32_t first = plat::Random::next();
    plat::Random::seed(seed);
    EXPECT_EQ(plat::Random::next(), first) << "the generator runs from the chosen seed";

    const std::string line = "app: seed " + std::to_string(seed) + " (from the clock; --seed " +
                             std::to_string(seed) + " plays the same random draws again)";
    ASSERT_FALSE(plat::Log::recent().empty());
    EXPECT_EQ(plat::Log::recent().back(), line);

    // The logged seed, given back, plays the same draws: that is what the line promises.
    plat::AppOptions again = parsed({"--seed", std::to_string(seed)});
    // The clock differs from the first run's on purpose: the draws may depend on the given seed
    // only.
    plat::RunSeed::start(again, kMorning + 12345);
    EXPECT_EQ(again.seed, seed);
    EXPECT_EQ(plat::Random::next(), first);

    plat::AppOptions headless = parsed({"--headless"});
    plat::RunSeed::start(headless, kMorning);
    EXPECT_NE(plat::Log::recent().back().find("app: seed 1 ("), std::string::npos) << plat::Log::recent().back();
    // The generator is shared by the whole process, so it is left at a fixed seed for the tests
    // that run after this one.
    plat::Random::seed(1);
}

}  // namespace
