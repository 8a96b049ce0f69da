/*
 * Drives ScenarioRunner with short scripts against a small world and checks the exit status, the
 * printed report and the state the world is left in. A script passes two gates: parse refuses
 * malformed lines before anything runs, and run reports lines that are well formed but cannot be
 * carried out, then goes on with the next. The fixture keeps one world and one runner per test, so
 * a second script continues from the input state the first one left.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/ScenarioRunner.h"
#include "platform/world/World.h"
#include "support/Probe.h"

namespace {

// The runner is built from world and out, so both must stay declared before it. The two children
// share the name Ninja on purpose, so that paths need an index to tell them apart; their counters
// 4 and 5 show which one a path reached.
struct Scenarios : testing::Test {
    plat::World world;
    std::ostringstream out;
    plat::ScenarioRunner runner{world, out};
    Scenarios() {
        auto* enemy = world.createObject("Enemy");
        world.createObject("Ninja", &enemy->transform())->addComponent<test::Probe>()->counter = 4;
        world.createObject("Ninja", &enemy->transform())->addComponent<test::Probe>()->counter = 5;
    }
    int run(const std::string& script) {
        std::vector<std::string> errors;
        EXPECT_TRUE(runner.parse(script, errors)) << (errors.empty() ? "" : errors.front());
        return runner.run();
    }
};

// Indices count from 0: Ninja[1] is the second child of that name and #1 the second child of any
// name, here the same object. A name without an index takes the first match. Setting only z must
// keep x and y, hence (1, 2, 9), and Add 3 takes the first counter from 4 to 7. The script holds
// nine expect lines, which is the number the summary must show.
TEST_F(Scenarios, PathsReachObjectsComponentsFieldsAndVectorParts) {
    int status = run(
        "expect /Enemy.childCount == 2\n"
        "expect /Enemy/Ninja:TestProbe.counter == 4\n"
        "expect /Enemy/Ninja[1]:TestProbe.counter == 5\n"
        "expect /Enemy/#1:TestProbe.counter == 5\n"
        "set /Enemy/#0:Transform.position (1, 2, 3)\n"
        "set /Enemy/#0:Transform.position.z 9\n"
        "expect /Enemy/#0:Transform.position.z == 9\n"
        "expect /Enemy/#0:Transform.position == (1, 2, 9)\n"
        "call /Enemy/#0:TestProbe.Add 3\n"
        "expect /Enemy/#0:TestProbe.counter >= 7\n"
        "expect /Enemy/#2 == none\n"
        "set time.timeScale 0.5\n"
        "expect time.timeScale == 0.5\n");
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_NE(out.str().find("9 passed, 0 failed"), std::string::npos) << out.str();
}

TEST_F(Scenarios, FailedExpectNamesLineValueAndExitsOne) {
    int status = run("# comment\n\nexpect /Enemy/#0:TestProbe.counter == 3\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("FAIL line 3: /Enemy/#0:TestProbe.counter is 4, expected == 3"),
              std::string::npos) << out.str();
    EXPECT_NE(out.str().find("0 passed, 1 failed"), std::string::npos);
}

TEST_F(Scenarios, UnknownPathIsAnErrorNamingTheLine) {
    // Two bad lines in a row show that the first error does not stop the run. One fails on the
    // object, the other on the field.
    int status = run("frame\nget /Enemy/Archer:TestProbe.counter\nget /Enemy/#0:TestProbe.nothing\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("ERROR line 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ERROR line 3"), std::string::npos) << out.str();
}

struct BadLine {
    const char* line;
    const char* mention;
};

// WithParamInterface adds the parameter to a fixture that is already a testing::Test, so these
// cases use the same world and runner.
class BadScripts : public Scenarios, public testing::WithParamInterface<BadLine> {};

TEST_P(BadScripts, AreRefusedBeforeAnythingRuns) {
    std::vector<std::string> errors;
    EXPECT_FALSE(runner.parse(std::string("frame\n") + GetParam().line + "\n", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().mention), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScripts, testing::Values(
    BadLine{"jump 3", "unknown command"},
    BadLine{"expect /A.b ~= 3", "unknown comparison"},
    BadLine{"pointer press 1 2", "pointer takes"},
    BadLine{"key Q", "unknown key"},
    BadLine{"key down Q", "unknown key"},
    BadLine{"key hold W", "key takes K, down K or up K"},
    BadLine{"key down W S", "takes"},
    BadLine{"screen 750", "takes"},
    BadLine{"get \"unclosed", "unclosed quote"}));

// A press or a release shows only in the frame that takes it in, while held lasts from one to the
// other. The state is read after run returns, so it is that of the script's last frame.
TEST_F(Scenarios, PointerCommandsReachInputInTheNextFrame) {
    run("pointer down 100 200\nframe\n");
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_EQ(world.input().pointerPosition(), glm::vec2(100, 200));
    run("pointer move 150 200\nframe\n");
    EXPECT_FALSE(world.input().pointerDown());
    EXPECT_TRUE(world.input().pointerHeld());
    run("pointer up\nframe\n");
    EXPECT_TRUE(world.input().pointerUp());
    EXPECT_FALSE(world.input().pointerHeld());
}

TEST_F(Scenarios, KeysAreHeldFromKeyDownToKeyUpAndKeyAloneIsAPress) {
    run("key down W\nkey down Space\nframe\n");
    EXPECT_TRUE(world.input().keyPressed(plat::Key::W));
    EXPECT_TRUE(world.input().actionDown());
    // No key command is given here: W must stay held over frames on its own until key up.
    run("frame 3\n");
    EXPECT_TRUE(world.input().keyHeld(plat::Key::W));
    EXPECT_EQ(world.input().steer(), glm::vec2(0, 1));
    run("key up W\nkey up Space\nkey PadStart\nframe\n");
    EXPECT_TRUE(world.input().keyReleased(plat::Key::W));
    EXPECT_TRUE(world.input().actionUp());
    EXPECT_TRUE(world.input().keyPressed(plat::Key::PadStart));
    EXPECT_FALSE(world.input().keyHeld(plat::Key::PadStart)) << "a plain key is never held";
}

// Lines that parse but cannot be run as written: each is one error naming its line, the run
// goes on, ends at once and exits 1. Before, a huge index threw out of the game (rc 134) and
// `wait inf` never ended.
struct RefusedAtRun {
    const char* line;
    const char* mention;
};

class RefusedLines : public Scenarios, public testing::WithParamInterface<RefusedAtRun> {};

TEST_P(RefusedLines, NameTheirLineAndEndTheRun) {
    // The refused line stands between two good ones. The frame before it accounts for the little
    // time the clock may show, and the expect after it must still be counted as passed.
    const int status = run(std::string("frame\n") + GetParam().line + "\nexpect /Enemy.childCount == 2\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("ERROR line 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(GetParam().mention), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("1 passed, 0 failed"), std::string::npos) << "the next line still runs";
    EXPECT_LT(world.clock().unscaledSeconds, 1.0) << "nothing of the refused line was run";
}

// The numbers sit just past a limit or far beyond it: 2147483648 is one more than a 32-bit int
// holds, and 3601 is one second over the budget. 2147483647 fits an int, so it is a valid count,
// but at 60 frames a second it would be about 35.8 million seconds.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedLines, testing::Values(
    RefusedAtRun{"get /Enemy/#2147483648", "no child \"#2147483648\""},           // past an int
    RefusedAtRun{"get /Enemy/Ninja[99999999999999999999]", "no child"},                  // past an int64
    RefusedAtRun{"set /Enemy/#0:TestProbe.counter 1e30", "counter"},          // no int holds it
    RefusedAtRun{"wait inf", "wait takes seconds"},                           // not a number
    RefusedAtRun{"wait nan", "wait takes seconds"},
    RefusedAtRun{"wait 1e30", "at most 3600 s"},                              // past the budget
    RefusedAtRun{"wait 3601", "at most 3600 s"},
    RefusedAtRun{"frame 2147483647", "at most 3600 s"},
    RefusedAtRun{"frame 99999999999", "frame takes a count"},
    RefusedAtRun{"dt inf", "dt takes seconds"}));

TEST_F(Scenarios, TheTimeBudgetCountsTheWholeScript) {
    runner.limitSeconds(1);
    EXPECT_EQ(run("wait 0.5\nframe 30\nframe\n"), 1);  // a bare `frame` past the budget, found by fuzzing
    EXPECT_NE(out.str().find("ERROR line 3"), std::string::npos) << out.str();
    EXPECT_NEAR(world.clock().unscaledSeconds, 1.0, 1e-3);
}

TEST_F(Scenarios, ADirectoryOrADeviceIsNoScript) {
    // A directory can be opened on some systems without being readable as text, and /dev/zero
    // never reaches an end, so reading it to the end would hang.
    for (const char* path : {"/tmp", "/dev/zero", "/no/such/script.txt"}) {
        std::vector<std::string> errors;
        EXPECT_FALSE(runner.load(path, errors)) << path;
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find("cannot read the script"), std::string::npos) << errors[0];
    }
}

}  // namespace
