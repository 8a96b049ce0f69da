/*
 * Exercises RecordJson, which writes a list of named values as one line of JSON and fills typed
 * fields from such text. The write tests check the exact text and mostly read it back, with floats
 * compared by their bits so that rounding and the sign of zero count. The read tests cover the
 * number forms a field accepts and the refusals, where the error begins with the JSON path of the
 * fault and no field changes. Parsing on its own returns the members with their kind and text, not
 * yet converted.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/store/RecordJson.h"
#include "platform/core/Portable.h"

namespace {

using plat::RecordJson;
using Member = RecordJson::Member;
using Field = RecordJson::Field;

// A character record laid out as the game stores it: 27 fields in their stored order.
struct Stats {
    float maxHp = 100, hp = 100, maxExp = 10, exp = 0;
    int level = 1;
    float def = 0, attack = 5;
    bool speedUp = false;
    float speed = 3.5f;
    bool fireBall = false, thunderBall = false;
    float fireBallDam = 2, poiBallDam = 1, thunderBallDam = 3;
    bool shield = false, hpUp = false, hZ = false, invincibility = false, poiBall = false,
         attack1 = false, jianqi = false, bloodthirstyv = false;
    float bloodthirstyValue = 0.1f, sprintDis = 4;
    bool damBody = false;
    float damBodyTime = 5, coolingTime = 0.75f;

    // The list holds pointers into this object, so it must not be used after the object is gone.
    // The same list serves both ways: write takes the values through the pointers and read stores
    // into them. Its order is the order of the written text, so a field added or moved here
    // changes the stored form.
    std::vector<Field> fields() {
        return {{"maxHp", &maxHp},
                {"hp", &hp},
                {"maxExp", &maxExp},
                {"exp", &exp},
                {"level", &level},
                {"def", &def},
                {"attack", &attack},
                {"speedUp", &speedUp},
                {"speed", &speed},
                {"fireBall", &fireBall},
                {"thunderBall", &thunderBall},
                {"fireBallDam", &fireBallDam},
                {"poiBallDam", &poiBallDam},
                {"thunderBallDam", &thunderBallDam},
                {"shield", &shield},
                {"hpUp", &hpUp},
                {"hZ", &hZ},
                {"invincibility", &invincibility},
                {"poiBall", &poiBall},
                {"attack1", &attack1},
                {"jianqi", &jianqi},
                {"bloodthirstyv", &bloodthirstyv},
                {"bloodthirstyValue", &bloodthirstyValue},
                {"sprintDis", &sprintDis},
                {"damBody", &damBody},
                {"damBodyTime", &damBodyTime},
                {"coolingTime", &coolingTime}};
    }
    bool operator==(const Stats&) const = default;
};

// Bitwise, so that -0 and 0 differ and NaN never sneaks through as "equal".
uint32_t bits(float f) {
    return plat::bitCast<uint32_t>(f);
}

// Writes a record with the single member "v". The callers read the text back through a field of
// the same name.
std::string writeOne(const RecordJson::Value& v) {
    const Member m[] = {{"v", v}};
    const auto text = RecordJson::write(m);
    EXPECT_TRUE(text.ok()) << text.error;
    return text.json;
}

TEST(RecordJsonWrite, OneLineInTheGivenOrderWithoutSpaces) {
    // The text shows the type: the float 100.0f is written as 100.0, while the int 3 stays without
    // a fraction.
    const Member members[] = {{"maxHp", 100.0f}, {"hp", 99.5f},    {"level", 3},
                              {"shield", false}, {"jianqi", true}, {"name", std::string("Hero")}};
    const auto text = RecordJson::write(members);
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.json,
              R"({"maxHp":100.0,"hp":99.5,"level":3,"shield":false,"jianqi":true,"name":"Hero"})");
}

TEST(RecordJsonWrite, EmptyRecordIsAnEmptyObject) {
    // The empty list is given as an explicit span because C++ has no arrays of length zero.
    EXPECT_EQ(RecordJson::write(std::span<const Member>{}).json, "{}");
}

struct FloatCase {
    float value;
    const char* text;  // what the writer must produce
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

class FloatForm : public testing::TestWithParam<FloatCase> {};

// The text has to be just long enough to name one float: a third is written as 0.33333334, because
// those eight digits already lead back to the same bits. Reading it back proves that nothing was
// cut too short.
TEST_P(FloatForm, IsShortestAndReadsBackToTheSameBits) {
    const auto c = GetParam();
    const std::string json = writeOne(c.value);
    EXPECT_EQ(json, std::string(R"({"v":)") + c.text + "}");
    // 12345 is not among the cases, so a read that reports success without touching the field is
    // caught.
    float back = 12345;
    const Field f[] = {{"v", &back}};
    ASSERT_EQ(RecordJson::read(json, f), "");
    EXPECT_EQ(bits(back), bits(c.value)) << json;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FloatForm, testing::Values(
    FloatCase{0.0f, "0.0"},
    FloatCase{-0.0f, "-0.0"},              // the sign of zero survives
    FloatCase{100.0f, "100.0"},            // whole values keep a fraction
    FloatCase{-7.0f, "-7.0"},
    FloatCase{16777216.0f, "16777216.0"},  // 2^24, the last whole float with unit steps
    FloatCase{0.1f, "0.1"},                // not 0.10000000149011612
    FloatCase{99.5f, "99.5"},
    FloatCase{1.0f / 3.0f, "0.33333334"},
    FloatCase{-123.456f, "-123.456"},
    FloatCase{1e10f, "1e+10"},
    FloatCase{1e-38f, "1e-38"},            // just below the least normal float
    FloatCase{FLT_MIN, "1.1754944e-38"},
    FloatCase{1e-40f, "1e-40"},            // a denormal
    FloatCase{FLT_TRUE_MIN, "1e-45"},      // the least denormal
    FloatCase{3.4e38f, "3.4e+38"},
    FloatCase{FLT_MAX, "3.4028235e+38"}));
// clang-format on

TEST(RecordJsonWrite, EveryFiniteFloatRoundTrips) {
    // The seed is fixed and the standard defines this generator's output exactly, so a failure
    // comes back with the same values on the next run.
    std::mt19937 gen(20240601);
    std::vector<float> values;
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach all exponents alike, denormals and both signs included.
        // Numbers drawn evenly from a range would nearly all be large ones.
        const float f = plat::bitCast<float>(static_cast<uint32_t>(gen()));
        // About one pattern in 256 has the exponent that means infinity or NaN. The writer refuses
        // those, and a single one would fail the whole record.
        if (std::isfinite(f)) values.push_back(f);
    }
    std::vector<Member> members;
    // The index makes each key unique. With a repeated key just one of the values would survive
    // parsing and the comparison would go wrong.
    for (size_t i = 0; i < values.size(); ++i)
        members.push_back({"k" + std::to_string(i), values[i]});
    const auto text = RecordJson::write(members);
    ASSERT_TRUE(text.ok()) << text.error;
    const auto parsed = RecordJson::parse(text.json);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    for (size_t i = 0; i < values.size(); ++i) {
        float back = 0;
        std::string why;
        // The index leads back to the same key, so each parsed number is compared with the float
        // it was written from.
        ASSERT_TRUE(parsed.members.at("k" + std::to_string(i)).toFloat(back, why)) << why;
        ASSERT_EQ(bits(back), bits(values[i])) << "value " << values[i];
    }
}

TEST(RecordJsonWrite, IntegersAtTheirLimits) {
    for (int v : {0, -1, 1, INT_MAX, INT_MIN}) {
        const std::string json = writeOne(v);
        EXPECT_EQ(json, R"({"v":)" + std::to_string(v) + "}");
        // 42 is not among the values, so an untouched field cannot pass for a correct read.
        int back = 42;
        const Field f[] = {{"v", &back}};
        ASSERT_EQ(RecordJson::read(json, f), "");
        EXPECT_EQ(back, v);
    }
}

TEST(RecordJsonWrite, StringsAreEscapedAndRoundTrip) {
    // The NUL is appended as a single character because a string literal would be cut off at it.
    // The tail holds DEL and then characters of two, three and four UTF-8 bytes.
    const std::string nasty =
        std::string("quote\" back\\ slash/ tab\t newline\n cr\r bell\x07 nul") + '\0' +
        " del\x7f \xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80";
    const Member m[] = {{"key \"with\" quotes\n", nasty}};
    const auto text = RecordJson::write(m);
    ASSERT_TRUE(text.ok()) << text.error;
    // Key and value both contain a newline, so leaving either of them unescaped would break the
    // record over two lines.
    EXPECT_EQ(text.json.find('\n'), std::string::npos) << "one line: " << text.json;
    EXPECT_NE(text.json.find(R"(\"with\")"), std::string::npos);
    EXPECT_NE(text.json.find(R"(\u0000)"), std::string::npos);
    const auto parsed = RecordJson::parse(text.json);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.members.count("key \"with\" quotes\n"), 1u);
    EXPECT_EQ(parsed.members.at("key \"with\" quotes\n").text, nasty);
}

TEST(RecordJsonWrite, RefusesWhatJsonCannotHold) {
    struct Case {
        RecordJson::Value value;
        const char* why;
    };
    const Case cases[] = {{std::nanf(""), "NaN"},
                          {INFINITY, "infinity"},
                          {-INFINITY, "minus infinity"},
                          {std::string("bad \xff byte"), "string that is not UTF-8"}};
    for (const auto& c : cases) {
        // A good member stands before the bad one. The empty text checked below therefore means
        // that a record refused halfway hands out nothing of what was already accepted.
        const Member m[] = {{"fine", 1}, {"bad/key", c.value}};
        const auto text = RecordJson::write(m);
        EXPECT_FALSE(text.ok()) << c.why;
        EXPECT_EQ(text.json, "") << c.why;
        // In a JSON path a slash inside a key is written ~1, so "bad/key" becomes /bad~1key. rfind
        // with position 0 tries the very start alone, so the message has to begin with the path.
        EXPECT_EQ(text.error.rfind("/bad~1key:", 0), 0u) << c.why << ": " << text.error;
    }
}

TEST(RecordJsonRecord, AllFieldsComeBackExactlyIntoARecordWithOtherValues) {
    Stats saved;
    saved.maxHp = 120;
    saved.hp = 87.25f;
    saved.exp = 0.1f;
    saved.level = 7;
    saved.def = 1e-38f;
    saved.shield = true;
    saved.jianqi = true;
    saved.bloodthirstyValue = FLT_TRUE_MIN;
    saved.coolingTime = -0.0f;
    const auto text = RecordJson::write(saved.fields());
    ASSERT_TRUE(text.ok()) << text.error;
    // Only the start is compared: it fixes the order of the fields and shows 120, stored in a
    // float, written as 120.0.
    EXPECT_EQ(text.json.rfind(R"({"maxHp":120.0,"hp":87.25,"maxExp":10.0,"exp":0.1,"level":7,)", 0),
              0u)
        << text.json;

    Stats loaded;
    loaded.maxHp = 1;
    loaded.level = 99;
    // hZ is false in the saved record, so reading has to store that false over this true. A reader
    // that skipped values equal to their defaults would fail here.
    loaded.hZ = true;
    loaded.coolingTime = 3;
    ASSERT_EQ(RecordJson::read(text.json, loaded.fields()), "");
    EXPECT_TRUE(loaded == saved);
    // The comparison above treats -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(loaded.coolingTime));
}

TEST(RecordJsonRead, ChangesOnlyTheFieldsTheTextNamesAndIgnoresUnknownMembers) {
    Stats s;
    Stats before = s;
    // The unknown member is nested three levels deep and stands before "shield", so the reader has
    // to step over all of it to find the next field. hp comes as 50 without a fraction and still
    // fills a float.
    ASSERT_EQ(
        RecordJson::read(R"({"hp":50,"extra":{"deep":[1,2,{"x":null}]},"shield":true,"other":"x"})",
                         s.fields()),
        "");
    before.hp = 50;
    before.shield = true;
    EXPECT_TRUE(s == before);
}

TEST(RecordJsonRead, RepeatedKeyTakesTheLastValue) {
    int level = 0;
    const Field f[] = {{"level", &level}};
    // Both members name the same field, and the later one wins: the field ends as 2, with no error
    // for the repetition.
    ASSERT_EQ(RecordJson::read(R"({"level":1,"level":2})", f), "");
    EXPECT_EQ(level, 2);
}

struct NumberCase {
    const char* json;
    float asFloat;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.json;
}

class NumberForms : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberForms, AnyJsonNumberFormFillsAFloatField) {
    const auto c = GetParam();
    float v = -1;
    const Field f[] = {{"v", &v}};
    ASSERT_EQ(RecordJson::read(std::string(R"({"v":)") + c.json + "}", f), "") << c.json;
    // Comparing bits makes "-1e-50" give -0 and not 0, a difference that == would let pass.
    EXPECT_EQ(bits(v), bits(c.asFloat)) << c.json;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, NumberForms, testing::Values(
    NumberCase{"100", 100.0f},
    NumberCase{"100.0", 100.0f},
    NumberCase{"1e2", 100.0f},
    NumberCase{"1E+2", 100.0f},
    NumberCase{"10000e-2", 100.0f},
    NumberCase{"0.1", 0.1f},
    NumberCase{"0.100000001490116119384765625", 0.1f},            // the double's digits: same float
    NumberCase{"16777217", 16777216.0f},                          // between two floats: to even
    NumberCase{"18446744073709551616", 18446744073709551616.0f},  // beyond 64-bit integers
    NumberCase{"3.4028235e38", FLT_MAX},
    NumberCase{"1e-50", 0.0f},                                    // below the least denormal: zero
    NumberCase{"-1e-50", -0.0f},                                  // ... of the same sign
    NumberCase{"-0.0", -0.0f}));
// clang-format on

TEST(RecordJsonRead, IntegerFieldTakesIntegralNumbersInAnyForm) {
    struct Case {
        const char* json;
        int value;
    };
    // Whether a number is an integer goes by its value and not by its spelling: 30e-1 is 3. The
    // last case would fail if the value went through a float, since the float nearest to
    // 2147483647 is 2147483648, one more than an int can hold.
    for (const Case c : {Case{"3", 3}, Case{"3.0", 3}, Case{"3e0", 3}, Case{"30e-1", 3},
                         Case{"-2147483648", INT_MIN}, Case{"2147483647", INT_MAX},
                         Case{"2.147483647e9", INT_MAX}}) {
        int v = 0;
        const Field f[] = {{"level", &v}};
        ASSERT_EQ(RecordJson::read(std::string(R"({"level":)") + c.json + "}", f), "") << c.json;
        EXPECT_EQ(v, c.value) << c.json;
    }
}

struct Refused {
    const char* json;
    const char* path;  // the JSON path the error must start with
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.json;
}

class RefusedRecord : public testing::TestWithParam<Refused> {};

// Every refusal leaves the whole record as it was, also the fields that read fine.
TEST_P(RefusedRecord, NamesThePathAndAppliesNothing) {
    const auto c = GetParam();
    Stats s;
    // hp starts at 42 and not at its default of 100, so a refusal that reset the record to its
    // defaults would show up as well as one that half applied the text.
    s.hp = 42;
    const Stats before = s;
    const std::string error = RecordJson::read(c.json, s.fields());
    // The colon makes the match exact. Without it the expected path "/" would also accept an error
    // that begins with "/hp".
    EXPECT_EQ(error.rfind(std::string(c.path) + ":", 0), 0u) << c.json << " -> " << error;
    EXPECT_TRUE(s == before) << c.json;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WrongTypes, RefusedRecord, testing::Values(
    Refused{R"({"maxHp":50,"hp":"5"})", "/hp"},  // a valid field before the bad one
    Refused{R"({"hp":"5","maxHp":50})", "/hp"},  // ... and after it
    Refused{R"({"shield":1})", "/shield"},
    Refused{R"({"shield":"true"})", "/shield"},
    Refused{R"({"hp":true})", "/hp"},
    Refused{R"({"hp":null})", "/hp"},
    Refused{R"({"hp":[1]})", "/hp"},
    Refused{R"({"hp":{"v":1}})", "/hp"},
    Refused{R"({"level":2.5})", "/level"},
    Refused{R"({"level":2147483648})", "/level"},
    Refused{R"({"level":-1e10})", "/level"},
    Refused{R"({"hp":1e39})", "/hp"},            // beyond a float
    Refused{R"({"hp":3.4028236e38})", "/hp"}));  // rounds past FLT_MAX
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(InvalidJson, RefusedRecord, testing::Values(
    Refused{"", "/"},
    Refused{"   ", "/"},
    Refused{"{", "/"},
    Refused{R"({"hp":})", "/hp"},
    Refused{R"({"hp":1,})", "/"},
    Refused{R"({"hp":1}x)", "/"},                 // trailing garbage
    Refused{R"({"hp":1}{"hp":2})", "/"},          // two records
    Refused{R"({'hp':1})", "/"},
    Refused{R"({"hp":NaN})", "/hp"},
    Refused{R"({"hp":1e400})", "/hp"},            // beyond even a double
    Refused{R"({"hp":01})", "/"},                 // "0" is read, then "1" is stray
    Refused{R"({"a":[1,{"b":tru}]})", "/a/1/b"},  // the path goes inside
    Refused{"{\"hp\":\"bad \xff\"}", "/hp"},      // not UTF-8
    Refused{R"([{"hp":1}])", "/"},                // an array, not an object
    Refused{R"("hp")", "/"},
    Refused{"null", "/"}));
// clang-format on

TEST(RecordJsonRead, ErrorPathEscapesKeys) {
    float v = 0;
    const Field f[] = {{"a/b~c", &v}};
    // Both special characters are escaped, ~ as ~0 and / as ~1, so a/b~c becomes a~1b~0c. When
    // this is done by replacing, ~ has to go first; otherwise the ~1 made from the slash would be
    // escaped again into ~01.
    EXPECT_EQ(RecordJson::read(R"({"a/b~c":"x"})", f).rfind("/a~1b~0c:", 0), 0u);
}

TEST(RecordJsonParse, ReportsKindsAndKeepsNumbersAsWritten) {
    const auto p =
        RecordJson::parse(R"({"n":1.50,"i":-7,"s":"x","b":false,"z":null,"a":[],"o":{}})");
    ASSERT_TRUE(p.ok()) << p.error;
    using K = RecordJson::Kind;
    EXPECT_EQ(p.members.at("n").kind, K::Number);
    // The text keeps its final zero: parsing does not turn a number into a double, and the
    // conversion happens later, for instance in toFloat.
    EXPECT_EQ(p.members.at("n").text, "1.50");
    EXPECT_EQ(p.members.at("i").text, "-7");
    EXPECT_EQ(p.members.at("s").kind, K::String);
    EXPECT_EQ(p.members.at("b").kind, K::Bool);
    EXPECT_EQ(p.members.at("z").kind, K::Null);
    EXPECT_EQ(p.members.at("a").kind, K::Array);
    EXPECT_EQ(p.members.at("o").kind, K::Object);
    EXPECT_EQ(p.members.size(), 7u);  // nothing from inside a nested value leaks up
}

TEST(RecordJsonParse, DeepNestingIsRefusedOrWalkedWithoutCrashing) {
    // 100,000 open brackets could use up the call stack of a parser that calls itself once for
    // each level, so the depth must not become recursion. This text is balanced and has to be
    // accepted.
    std::string deep = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_TRUE(RecordJson::parse(deep).ok());
    // Here the text ends while all the brackets are still open. That has to come back as an error,
    // with the depth again doing no harm.
    std::string unclosed = R"({"x":)" + std::string(100000, '[');
    EXPECT_FALSE(RecordJson::parse(unclosed).ok());
}

}  // namespace
