/*
 * Pins down the random service: the generator behind it, the exact results for fixed seeds, and
 * the limits of each kind of draw. All draws share one static generator, so each test seeds it
 * first and does not depend on the tests before it. Fixed seeds also make the statistical checks
 * repeatable: they either pass on every run or fail on every run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <vector>

#include "platform/services/Random.h"

namespace {

using plat::Random;

TEST(Random, TheGeneratorIsTheStandardMersenneTwister) {
    // The standard fixes the 10000th draw of a default-seeded mt19937: any library agrees.
    Random::seed(5489);
    // 5489 is the default seed of mt19937, and the loop keeps only its last draw, the 10000th.
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i) last = Random::next();
    EXPECT_EQ(last, 4123659995u);
}

TEST(Random, TheSameSeedRepeatsEveryKindOfDraw) {
    // Mixes all four kinds of draw in one sequence, so a kind that took a varying number of draws
    // would shift everything after it and show up in the comparison.
    auto run = [](uint32_t seed) {
        Random::seed(seed);
        std::vector<std::string> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(std::to_string(Random::value()));
            out.push_back(std::to_string(Random::range(-5, 17)));
            out.push_back(std::to_string(Random::range(-2.5f, 4.0f)));
            out.push_back(Random::guid());
        }
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

// Pinned results: a change to any distribution changes every seeded replay, so it must be
// a decision, never an accident.
TEST(Random, DistributionsGiveThePinnedResults) {
    Random::seed(1);  // draws 1791095845, 4282876139, 3093770124, 4005303368, ...
    // The first draw divided by 2^32: 1791095845 / 4294967296 is about 0.417022.
    EXPECT_FLOAT_EQ(Random::value(), 0.41702199f);
    // The second draw gives 39, which is 4282876139 modulo 100.
    EXPECT_EQ(Random::range(0, 100), 39);
    // The third draw is about 0.7203245 of 2^32, and 10 + 0.7203245 * 10 gives 17.203245.
    EXPECT_FLOAT_EQ(Random::range(10.0f, 20.0f), 17.203245f);
    // The first eight digits are the fourth draw, 0xeebc1448, with its lowest byte first: 48 14 bc
    // ee.
    EXPECT_EQ(Random::guid(), "4814bcee-ff7e-4700-89c3-cc20cbaa654d");
}

TEST(Random, ValueStaysInTheHalfOpenUnitInterval) {
    Random::seed(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 20 of the 200000 draws should fall in each of these outer strips of width 0.0001, so
    // missing one would mean the ends are not reached.
    EXPECT_LT(lo, 0.0001f);
    EXPECT_GT(hi, 0.9999f);
}

TEST(Random, IntegerRangeExcludesItsMaximumAndHitsEveryValueEvenly) {
    Random::seed(11);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) {
        const int v = Random::range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        // Shifts the values -3 to 6 onto the indices 0 to 9.
        ++counts[v + 3];
    }
    // Each of the ten values expects 10000 hits with a standard deviation of about 95, so 500
    // allows roughly five deviations.
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(Random, IntegerRangeEdges) {
    Random::seed(3);
    EXPECT_EQ(Random::range(5, 5), 5) << "empty range: the minimum";
    EXPECT_EQ(Random::range(5, 2), 5) << "reversed range: the minimum";
    EXPECT_EQ(Random::range(4, 5), 4);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The difference of these bounds does not fit an int, so the span has to be computed in an
        // unsigned or wider type.
        const int v = Random::range(INT_MIN, INT_MAX);  // the widest span, 2^32 - 1
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::range(0, 1 << 30);  // a power of two: no rejection needed
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1 << 30);
    }
}

TEST(Random, FloatRangeStaysWithinBothEndsInEitherOrder) {
    Random::seed(5);
    for (int i = 0; i < 100000; ++i) {
        const float a = Random::range(-1.5f, 2.5f);
        ASSERT_GE(a, -1.5f);
        // The upper end is allowed here, unlike in the integer range, because rounding may land a
        // float exactly on it.
        ASSERT_LE(a, 2.5f);
        const float b = Random::range(2.5f, -1.5f);
        ASSERT_GE(b, -1.5f);
        ASSERT_LE(b, 2.5f);
        const float c = Random::range(-3.4e38f, 3.4e38f);  // the span itself overflows a float
        ASSERT_GE(c, -3.4e38f);
        ASSERT_LE(c, 3.4e38f);
    }
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, GuidsHaveTheVersion4LayoutAndDoNotRepeat) {
    Random::seed(9);
    // The fixed 4 is the version digit, and [89ab] covers the digits whose top two bits are 10,
    // the variant mark.
    const std::regex layout(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string g = Random::guid();
        // 32 hex digits and 4 hyphens.
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, layout)) << g;
        seen.insert(g);
    }
    // The set drops duplicates, so a full count means that no two were equal.
    EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
