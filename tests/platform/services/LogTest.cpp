/*
 * Checks the three places a log line can go: an in-memory list of recent lines, standard error and
 * a file. The console level filters standard error alone, so tests lower the noise with it and
 * still expect every line in the list and the file. Files are opened, swapped and closed through
 * static calls, and the fixture closes the file and restores the level after each test. Two
 * helpers read a file back and count matches in it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/services/Log.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

using plat::Log;
using plat::LogLevel;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    // A file that could not be opened yields no characters, so the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override { Log::clearRecent(); }
    void TearDown() override {
        // Tests keep their TempDir in the body, so it is gone by now; closing the file here stops
        // later tests from logging to it.
        Log::closeFile();
        Log::setConsoleLevel(LogLevel::Debug);
        Log::clearRecent();
    }
};

TEST_F(LogTest, RecentKeepsTheLast512LinesOldestFirst) {
    // 1300 lines pass the capacity of 512 more than twice, which also exercises repeated dropping
    // of old lines. The oldest one left is 1300 - 512 = 788.
    for (int i = 0; i < 1300; ++i) Log::debug("line " + std::to_string(i));
    const auto& lines = Log::recent();
    ASSERT_EQ(lines.size(), 512u);
    EXPECT_EQ(lines.front(), "line 788");
    EXPECT_EQ(lines.back(), "line 1299");
    // Checking each neighbour catches a gap or a swap that the first and last lines would not
    // show.
    for (size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], "line " + std::to_string(788 + i)) << "in order, none lost";
}

TEST_F(LogTest, RecentHoldsTextOnlyAndFollowsNewLines) {
    Log::warn("first");
    EXPECT_EQ(Log::recent(), std::vector<std::string>{"first"});
    Log::error("second");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Log::recent(), (std::vector<std::string>{"first", "second"}));
    Log::clearRecent();
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(LogTest, ConsoleLevelFiltersStandardErrorButNeverRecent) {
    if (!test::capturesStandardError()) GTEST_SKIP() << "standard error cannot be captured here";
    Log::setConsoleLevel(LogLevel::Warn);
    testing::internal::CaptureStderr();
    Log::info("quiet info");
    Log::warn("loud warning");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("quiet info"), std::string::npos);
    EXPECT_NE(err.find("loud warning"), std::string::npos);
    EXPECT_NE(err.find("warn"), std::string::npos) << "the level is shown: " << err;
    // The filtered line is still in the list, so the level applies on the way to the console and
    // not when a line is recorded.
    EXPECT_EQ(Log::recent(), (std::vector<std::string>{"quiet info", "loud warning"}));
}

TEST_F(LogTest, FileReceivesEveryLevelAndAppends) {
    test::TempDir dir;
    const std::string path = dir.file("bladebloom.log");
    // The temporary stream is flushed and closed at the end of this statement, so the old line is
    // on disk before the log opens the file.
    std::ofstream(path) << "from an earlier run\n";
    // At this level the console would drop the debug line, yet the file must receive it.
    Log::setConsoleLevel(LogLevel::Error);
    Log::openFile(path);
    EXPECT_EQ(Log::filePath(), path);
    Log::debug("debug to file");
    Log::error("error to file");
    Log::openFile(path);  // again: still one sink, no doubled lines
    Log::info("once");
    // The log file is still open here, so the lines must have been flushed as they were written to
    // be found.
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("from an earlier run\n", 0), 0u);
    EXPECT_NE(text.find("debug to file"), std::string::npos);
    EXPECT_NE(text.find("error to file"), std::string::npos);
    EXPECT_EQ(countOf(text, "once"), 1);
}

TEST_F(LogTest, AnotherFileReplacesTheFirstAndClosingStopsFileOutput) {
    test::TempDir dir;
    const std::string a = dir.file("a.log"), b = dir.file("b.log");
    Log::setConsoleLevel(LogLevel::Error);
    Log::openFile(a);
    Log::info("to a");
    Log::openFile(b);
    Log::info("to b");
    Log::closeFile();
    Log::info("to neither");
    // An empty path is how the log reports that no file is open.
    EXPECT_EQ(Log::filePath(), "");
    EXPECT_NE(readFile(a).find("to a"), std::string::npos);
    EXPECT_EQ(readFile(a).find("to b"), std::string::npos);
    EXPECT_NE(readFile(b).find("to b"), std::string::npos);
    EXPECT_EQ(readFile(b).find("to neither"), std::string::npos);
}

// A folder or a FIFO where the log file should be: refused before opening (opening a FIFO
// waited for a reader for ever, hanging start-up), said on standard error, logging goes on.
TEST_F(LogTest, AFileThatCannotBeOpenedIsReportedAndLoggingGoesOn) {
    if (!test::capturesStandardError()) GTEST_SKIP() << "standard error cannot be captured here";
    test::TempDir dir;
    const std::string fifo = dir.file("fifo.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The same path is checked with a folder and a FIFO, and each pass pairs one capture with one
    // release, since GoogleTest allows a single standard error capture at a time.
    for (const std::string& path : {dir.path().string(), fifo}) {
        Log::setConsoleLevel(LogLevel::Error);
        testing::internal::CaptureStderr();
        Log::openFile(path);
        Log::error("still logging");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log::filePath(), "");
        EXPECT_NE(err.find(path + " is not a regular file"), std::string::npos) << err;
        EXPECT_NE(err.find("still logging"), std::string::npos);
    }
}

}  // namespace
