#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/ScenarioRunner.h"
#include "platform/world/World.h"
#include "support/Probe.h"

namespace {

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
    int status = run("frame\nget /Enemy/Archer:TestProbe.counter\nget /Enemy/#0:TestProbe.nothing\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("ERROR line 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ERROR line 3"), std::string::npos) << out.str();
}

struct BadLine {
    const char* line;
    const char* mention;
};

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
    BadLine{"screen 750", "takes"},
    BadLine{"get \"unclosed", "unclosed quote"}));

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

}  // namespace
