// The browser build writes and reads float text through the fallbacks; saved records from
// either build are compared, so the fallbacks must agree with the desktop's standard library
// character for character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/core/Portable.h"

namespace {

// Declared ahead because the test of known texts is compiled in both builds and stands before the
// definition.
template <class F>
std::string fallbackText(F v);

// Texts the desktop's standard library writes, held here so that the browser build (which
// has no float to_chars to compare with) checks its own output too.
TEST(PortableFloatText, WritesTheKnownTexts) {
    // The shorter of plain and exponent form wins, and plain wins a tie: 0.001 takes five
    // characters either way and stays plain, while 1e-5 would need seven as "0.00001" and becomes
    // "1e-05". Exponents have at least two digits.
    const std::pair<float, const char*> cases[] = {
        {0.f, "0"}, {-0.f, "-0"}, {100.f, "100"}, {1e10f, "1e+10"}, {1e-7f, "1e-07"}, {0.1f, "0.1"},
        {1.5f, "1.5"}, {123456.f, "123456"}, {134217728.f, "134217728"}, {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"}, {0.001f, "0.001"}, {1e-5f, "1e-05"}, {-2.5e-3f, "-0.0025"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(fallbackText(v), text);
}

#ifdef PLAT_STD_FLOAT_CHARS
template <class F>
std::string standardText(F v) {
    // to_chars writes no terminating zero, so the text's length comes from r.ptr. Without a
    // precision it gives the shortest text that reads back as the same value, for which 64
    // characters are ample even for a double.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

#endif

template <class F>
std::string fallbackText(F v) {
    char buf[64];
    const auto r = plat::floatToCharsFallback(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

#ifdef PLAT_STD_FLOAT_CHARS
TEST(PortableFloatText, WritesWhatTheStandardLibraryWritesForChosenValues) {
    const float fl = std::numeric_limits<float>::lowest(), fm = std::numeric_limits<float>::max();
    const float values[] = {0.f, -0.f, 1.f, -1.f, 100.f, 1e7f, 1e10f, 1e-7f, 0.1f, 0.3f, 1.5f, 123456.f,
                            1234567.f, 12345678.f, 1e16f, 3.4028235e38f, fl, fm, 1e-45f, 1.17549435e-38f,
                            0.001f, 0.0001f, 1e-5f, 65536.f, 8388608.f, 16777216.f, 2.5e-3f, 9.999999e-5f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()};
    // The bits are printed because the usual output of two nearby floats can look the same.
    for (float v : values) EXPECT_EQ(fallbackText(v), standardText(v)) << "bits " << plat::bitCast<uint32_t>(v);
    // The same template is used with the wider type, up to its ends: 5e-324 is the smallest
    // positive double and 1.7976931348623157e308 the largest finite one.
    const double doubles[] = {0.0, 100.0, 1e21, 1e22, 0.1, 1.0 / 3, 5e-324, 1.7976931348623157e308, 2.5};
    for (double v : doubles) EXPECT_EQ(fallbackText(v), standardText(v));
    // The text a naive replacement got wrong.
    EXPECT_EQ(fallbackText(100.f), "100");
}

// Every power of two and its neighbours (where the spacing of floats halves) and 300,000
// random bit patterns.
TEST(PortableFloatText, WritesWhatTheStandardLibraryWritesForEveryKindOfFloat) {
    int mismatches = 0;
    auto check = [&](uint32_t bits) {
        const float v = plat::bitCast<float>(bits);
        // NaN is left out because its spelling is up to the library.
        if (std::isnan(v)) return;
        // The count goes up only when the texts differ, and reporting stops after five, so a broad
        // failure does not flood the log but still shows its full number at the end.
        if (fallbackText(v) != standardText(v) && ++mismatches <= 5)
            ADD_FAILURE() << "bits " << bits << ": " << fallbackText(v) << " vs " << standardText(v);
    };
    // e is the exponent field; 255 is left out as it holds only infinities and NaNs. For e = 127
    // the base pattern is 1.0, and taking 1 away gives the float just below, 0.99999994. At e = 0
    // the subtraction wraps round to NaN patterns, which check skips.
    for (uint32_t e = 0; e < 255; ++e)
        for (uint32_t d : {0u, 1u, 2u, 0x7fffffu, 0x7ffffeu}) check((e << 23) | d), check((e << 23) - d);
    // A fixed seed gives the same patterns in every run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int i = 0; i < 300000; ++i) check(static_cast<uint32_t>(gen()));
    EXPECT_EQ(mismatches, 0);
}

// Comparing as integers tells -0 from 0, which == on floats would call equal.
template <class F>
auto bitsOf(F v) {
    return plat::bitCast<std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>>(v);
}

template <class F>
void expectSameParse(const std::string& text) {
    // Both start from the same odd value, so a parse that fails must also agree on what it leaves
    // in the output. For "abc" nothing is read and -7 has to remain.
    F standard = F(-7), fallback = F(-7);
    const auto s = std::from_chars(text.data(), text.data() + text.size(), standard);
    const auto f = plat::floatFromCharsFallback(text.data(), text.data() + text.size(), fallback);
    EXPECT_EQ(int(f.ec), int(s.ec)) << '"' << text << '"';
    // Where reading stops is part of the contract: "1.5x" ends after 3 characters, and "1e+" after
    // 1 because the exponent has no digits.
    EXPECT_EQ(f.ptr - text.data(), s.ptr - text.data()) << '"' << text << '"';
    // NaNs can differ in sign and payload, so only being NaN is compared.
    if (std::isnan(standard))
        EXPECT_TRUE(std::isnan(fallback)) << '"' << text << '"';
    else
        EXPECT_EQ(bitsOf(fallback), bitsOf(standard)) << '"' << text << '"';
}

TEST(PortableFloatText, ReadsWhatTheStandardLibraryReads) {
    // Each text is read as both types because their limits differ: "1e39" is too large for a float
    // but not for a double, while "1e400" is too large for both. "7e-46" lies just under half of
    // the smallest float, about 1.4e-45.
    const char* cases[] = {"0", "-0", "1", "100.0", "1e+02", "1E2", "1e", "1e+", "1e-", ".5", "5.", ".", "-",
                           "", "+1", " 1", "0x10", "1.5x", "inf", "-INF", "infinity", "infinit", "nan",
                           "nan(123)", "nan(", "NaN", "1e39", "-1e39", "1e-50", "-1e-50", "1e-45", "3.4028235e38",
                           "3.4028236e38", "0.000", "00012", "1e400", "1e-400", "2.2250738585072014e-308",
                           "123456789012345678901234567890", "1.17549435e-38", "7e-46", "abc", "--1", "1..2"};
    for (const char* c : cases) {
        expectSameParse<float>(c);
        expectSameParse<double>(c);
    }
}

#endif  // PLAT_STD_FLOAT_CHARS

TEST(PortableFloatText, RoundTripsRandomFloats) {
    std::mt19937 gen(11);
    for (int i = 0; i < 200000; ++i) {
        const float v = plat::bitCast<float>(static_cast<uint32_t>(gen()));
        // Infinities and NaNs are skipped; only finite values have to come back bit for bit.
        if (!std::isfinite(v)) continue;
        const std::string text = fallbackText(v);
        float back = 0;
        ASSERT_EQ(plat::floatFromCharsFallback(text.data(), text.data() + text.size(), back).ec, std::errc()) << text;
        ASSERT_EQ(plat::bitCast<uint32_t>(back), plat::bitCast<uint32_t>(v)) << text;
    }
}

TEST(PortableFloatText, ReportsAShortBuffer) {
    // 0.125 needs five characters in plain form and more with an exponent, so neither fits into
    // three.
    char buf[3];
    EXPECT_EQ(plat::floatToCharsFallback(buf, buf + sizeof buf, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
