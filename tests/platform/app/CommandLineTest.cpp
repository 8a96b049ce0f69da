/*
 * Checks how command lines are turned into options, and which ones end the program before it
 * starts. Each test passes its arguments through one helper that calls the real parser with string
 * streams, so that status, options and both outputs can be examined together. An empty status
 * means the program goes on with the options; 0 means that help or version was printed, and 2 that
 * a flag was refused. The version test compares the output with the number read from the project's
 * CMake file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/store/TempDir.h"

namespace {

// Options are only looked at when status is empty, that is, when the parser wants the program to
// run.
struct Parsed {
    std::optional<int> status;
    plat::AppOptions o;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args) {
    // The first entry of argv is the program's name, so the flags have to begin at index 1.
    args.insert(args.begin(), "bladebloom");
    std::vector<const char*> argv;
    // The pointers refer into args, so args must not change after this loop; growing it could move
    // the strings. It is a by-value parameter and lives until the parser has returned.
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.status = plat::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), p.o, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

struct RefusedFlag {
    std::vector<std::string> args;
    const char* mention;
};

class RefusedFlags : public testing::TestWithParam<RefusedFlag> {};

// Each was once taken: a negative or overflowing frame count ran without end, NaN froze the
// game, trailing junk and a zero were read as numbers, an empty folder fell back to the
// user's own store.
TEST_P(RefusedFlags, EndWithStatusTwoAndNameTheFlag) {
    const Parsed p = parse(GetParam().args);
    ASSERT_TRUE(p.status.has_value());
    EXPECT_EQ(*p.status, 2);
    EXPECT_NE(p.err.find(GetParam().mention), std::string::npos) << p.err;
    EXPECT_LT(p.err.size(), 200u) << "one plain line, not a 300-digit maximum: " << p.err;
}

// Some rows lie close to what is allowed: 1000000001 still fits in a 32-bit int, so the frame
// count has a limit of its own below the type's. "12abc", "0.01s" and "10x10junk" start with a
// good value and are refused for what follows it. The rows with two flags expect the whole phrase,
// so the message must name both flags and say which one excludes the other.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedFlags, testing::Values(
    RefusedFlag{{"--frames", "-5"}, "--frames"},
    RefusedFlag{{"--frames", "99999999999999999999"}, "--frames"},
    RefusedFlag{{"--frames", "1000000001"}, "--frames"},
    RefusedFlag{{"--frames", "12abc"}, "--frames"},
    RefusedFlag{{"--dt", "nan"}, "--dt"},
    RefusedFlag{{"--dt", "inf"}, "--dt"},
    RefusedFlag{{"--dt", "0"}, "--dt"},
    RefusedFlag{{"--dt", "0.01s"}, "--dt"},
    RefusedFlag{{"--screen", "10x10junk"}, "--screen"},
    RefusedFlag{{"--screen", "0x100"}, "--screen"},
    RefusedFlag{{"--screen", "99999999999x2"}, "--screen"},
    RefusedFlag{{"--screen", "750"}, "--screen"},
    RefusedFlag{{"--every", "0"}, "--every"},
    RefusedFlag{{"--every", "-1"}, "--every"},
    RefusedFlag{{"--data-dir", ""}, "--data-dir"},
    RefusedFlag{{"--data-dir", "/proc/version/sub"}, "--data-dir"},  // under a file
    RefusedFlag{{"--script", ""}, "--script"},
    RefusedFlag{{"--no-such-flag"}, "--no-such-flag"},
    RefusedFlag{{"--record", ""}, "--record"},
    RefusedFlag{{"--replay", ""}, "--replay"},
    // A replay's start and input come from its file; a script is reproduced by itself.
    RefusedFlag{{"--replay", "a.bbreplay", "--scene", "Level2"}, "--scene excludes --replay"},
    RefusedFlag{{"--replay", "a.bbreplay", "--autoplay"}, "--autoplay excludes --replay"},
    RefusedFlag{{"--replay", "a.bbreplay", "--seed", "3"}, "--seed excludes --replay"},
    RefusedFlag{{"--replay", "a.bbreplay", "--record", "b.bbreplay"}, "--record excludes --replay"},
    RefusedFlag{{"--record", "b.bbreplay", "--script", "a.txt"}, "--script excludes --record"}));

TEST(CommandLine, GoodFlagsAreTakenAsGiven) {
    test::TempDir dir;
    // Two levels that do not exist yet, so the parser has to create the parent folder as well.
    const std::string data = dir.file("data/nested");
    const Parsed p = parse({"--frames", "0", "--dt", "0.02", "--screen", "320x480", "--every", "5",
                            "--data-dir", data, "--script", "a.txt"});
    ASSERT_FALSE(p.status.has_value()) << p.err;
    // Zero frames is a valid request and stays distinct from the -1 that stands when the flag is
    // absent.
    EXPECT_EQ(p.o.frames, 0);
    EXPECT_FLOAT_EQ(p.o.dt, 0.02f);
    EXPECT_EQ(p.o.screenWidth, 320);
    EXPECT_EQ(p.o.screenHeight, 480);
    EXPECT_TRUE(p.o.screenGiven);
    EXPECT_EQ(p.o.every, 5);
    EXPECT_EQ(p.o.dataDir, data);
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "a missing data folder is made";
    EXPECT_TRUE(p.o.headless) << "a script runs headless";
}

TEST(CommandLine, DefaultsWithoutFlagsAndHelpEndsWithZero) {
    const Parsed none = parse({});
    ASSERT_FALSE(none.status.has_value());
    EXPECT_EQ(none.o.frames, -1);
    EXPECT_EQ(none.o.screenWidth, 540) << "the window's own size";
    const Parsed help = parse({"--help"});
    ASSERT_TRUE(help.status.has_value());
    EXPECT_EQ(*help.status, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
}

// What the help says about `flag`: its lines, up to the next option's.
std::string helpLine(const std::string& help, const std::string& flag) {
    // The two spaces before and the one after match the flag where its entry begins, not where
    // another entry mentions it or where a longer flag starts with the same letters.
    const size_t at = help.find("  " + flag + " ");
    if (at == std::string::npos) return {};
    // For the last option the search finds nothing and the length becomes a huge number; substr
    // then cuts it to the end of the text. Starting at + 1 keeps the search beyond the start of
    // this entry.
    return help.substr(at, help.find("\n  -", at + 1) - at);
}

TEST(CommandLine, HelpSaysScreenIsTheWindowSize) {
    const Parsed help = parse({"--help"});
    const std::string screen = helpLine(help.out, "--screen");
    EXPECT_NE(screen.find("window's size"), std::string::npos) << screen;
    EXPECT_NE(screen.find("headless"), std::string::npos) << "what it means without a window: " << screen;
    const std::string seed = helpLine(help.out, "--seed");
    EXPECT_NE(seed.find("clock"), std::string::npos) << seed;
    // helpLine returns an empty string for a flag it cannot find, so this checks that the help
    // lists --version at all.
    EXPECT_NE(helpLine(help.out, "--version"), "");
}

// The version in the project's CMakeLists.txt, the one place it is written.
std::string projectVersion() {
    std::ifstream in(std::filesystem::path(BLADEBLOOM_TESTS).parent_path() / "CMakeLists.txt");
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. A file that cannot be opened gives an empty text, and so an empty version,
    // which the test reports.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "project(Bladebloom VERSION ";
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    // The version ends at the next space or closing bracket: "VERSION 1.2.3 LANGUAGES CXX)" and
    // "VERSION 1.2.3)" both give 1.2.3.
    return text.substr(from, text.find_first_of(" )", from) - from);
}

TEST(CommandLine, VersionPrintsTheProjectsVersionAndEndsWithZero) {
    const std::string version = projectVersion();
    ASSERT_FALSE(version.empty()) << "no project(Bladebloom VERSION x.y.z) in CMakeLists.txt";
    // Other flags do not matter, even ones that would be refused: --version answers first.
    for (const auto& args : {std::vector<std::string>{"--version"}, {"--headless", "--version", "--frames", "-5"}}) {
        const Parsed p = parse(args);
        ASSERT_TRUE(p.status.has_value());
        EXPECT_EQ(*p.status, 0);
        // Compares only the start of the line, as what follows "(build " may differ from one build
        // to the next.
        EXPECT_EQ(p.out.rfind("Bladebloom " + version + " (build ", 0), 0u) << p.out;
        EXPECT_EQ(p.out.back(), '\n');
        EXPECT_EQ(p.err, "");
    }
}

}  // namespace
