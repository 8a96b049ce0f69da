// Ctrl+C, kill and a terminal closing end a run of the real game the way quitting does: the
// game is started as a child process on a data folder of its own, stopped by a signal once it
// has played its first frame, and must then have written its saves, let the folder go and
// ended by that same signal.
#include "platform/app/StopSignals.h"

#include <gtest/gtest.h>
// The browser has no signals and no child processes.
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/HeadlessLoop.h"
#include "platform/app/WindowLoop.h"
#include "platform/replay/Replay.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/TempDir.h"
#include "platform/world/World.h"

#include <SDL2/SDL.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a loaded machine running the sanitizer build on a software renderer takes
// seconds to open a window and load a scene. Only the shutdown is held to a short limit.
constexpr auto kStartLimit = std::chrono::seconds(180);
constexpr auto kStopLimit = std::chrono::seconds(30);

enum class Mode { Window, Headless, Script };

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the game with standard output and error going to one file.
class GameRun {
public:
    GameRun(std::vector<std::string> args, std::string outputPath, bool parentIgnoresSigint)
        : output_(std::move(outputPath)) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
        }
        env.push_back("SDL_VIDEODRIVER=offscreen");
        env.push_back("SDL_AUDIODRIVER=dummy");  // the same run whatever sound the machine has
        args.insert(args.begin(), BLADEBLOOM_EXECUTABLE);
        // Everything the child needs is made before fork: after it only async-signal-safe calls.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = fd >= 0 ? ::fork() : -1;
        if (pid_ == 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            // As a terminal starts a program, whatever the test runner was started with;
            // or as a shell script's background job, which has SIGINT ignored.
            for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            if (parentIgnoresSigint) ::signal(SIGINT, SIG_IGN);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (fd >= 0) ::close(fd);
    }
    ~GameRun() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return pid_ > 0; }
    std::string output() const { return readFile(output_); }
    void send(int signal) const { ::kill(pid_, signal); }

    // Waits until the output holds `text`; false when the run ended first or the limit passed.
    bool waitForOutput(const std::string& text, Clock::duration limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (output().find(text) != std::string::npos) return true;
            if (poll()) return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits for the run to end; false when it is still running after `limit`.
    bool waitForEnd(Clock::duration limit) {
        const auto until = Clock::now() + limit;
        while (!poll()) {
            if (Clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    int status() const { return status_; }

private:
    bool poll() {
        if (ended_) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }

    std::string output_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

std::string howItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "with exit status " + std::to_string(WEXITSTATUS(status));
    return "somehow else";
}

struct StopCase {
    const char* name;
    Mode mode;
    int signal;
};

class StopSignalSubprocess : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignalSubprocess, EndsTheRunAsQuittingDoes) {
    const StopCase c = GetParam();
    test::TempDir dir;
    const std::string data = dir.file("data");
    // The game saves as it goes; what waits for the end of a run is its recording (and the
    // window's size), so those show whether the end was the end of a quit.
    const std::string recording = dir.file("run.bbreplay");
    std::vector<std::string> args = {"--scene", "Sandbox", "--data-dir", data, "--record", recording};
    std::string ready = "app: first frame played";
    if (c.mode == Mode::Window) {
        args.insert(args.end(), {"--screen", "270x480"});
    } else if (c.mode == Mode::Headless) {
        args.push_back("--headless");
    } else {
        // The stage counter is raised in memory only: the file has it only if the end wrote it.
        const std::string script = dir.file("long.txt");
        std::ofstream(script) << "scene Sandbox\nframe 2\ncall $game:GameManager.UpStageLevel\n"
                                 "get $game:GameManager.JumpBool\nframe 200000\n";
        args = {"--headless", "--script", script, "--data-dir", data};
        ready = "$game:GameManager.JumpBool = ";
    }

    GameRun run(args, dir.file("output.txt"), false);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput(ready, kStartLimit)) << "no first frame; the run said:\n" << run.output();
    const auto sent = Clock::now();
    run.send(c.signal);
    ASSERT_TRUE(run.waitForEnd(kStopLimit)) << "still running " << kStopLimit.count() << " s after the signal:\n"
                                            << run.output();
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    const std::string out = run.output();
    EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == c.signal)
        << "ended " << howItEnded(run.status()) << " instead of by " << strsignal(c.signal) << "\n" << out;
    EXPECT_NE(out.find(std::string("app: ") + plat::StopSignals::name(c.signal) + " received"), std::string::npos) << out;
    RecordProperty("seconds_to_end", std::to_string(seconds));

    std::string why;
    plat::DataFolderLock next;
    EXPECT_TRUE(next.take(data, why)) << why;
    if (c.mode == Mode::Script) {
        plat::PreferenceStore saved;
        ASSERT_TRUE(saved.openIn(data, "prefs.db"));
        EXPECT_EQ(saved.getInt("STAGE_LEVEL_a"), 2) << "the raised stage counter never reached the file";
        EXPECT_NE(out.find(std::string("stopped by ") + plat::StopSignals::name(c.signal)), std::string::npos) << out;
        EXPECT_NE(out.find(" passed, "), std::string::npos) << "no summary line:\n" << out;
    } else {
        plat::Replay replay;
        EXPECT_TRUE(plat::Replay::load(recording, replay, why)) << why;
        EXPECT_FALSE(replay.frames.empty());
    }
    if (c.mode == Mode::Window) {
        // The window's size is remembered as on closing it.
        plat::PreferenceStore platform;
        ASSERT_TRUE(platform.openIn(data, "platform.db"));
        EXPECT_EQ(platform.getInt("platform.window.width"), 270);
        EXPECT_EQ(platform.getInt("platform.window.height"), 480);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignalSubprocess,
                         testing::Values(StopCase{"WindowCtrlC", Mode::Window, SIGINT},
                                         StopCase{"WindowKill", Mode::Window, SIGTERM},
                                         StopCase{"HeadlessCtrlC", Mode::Headless, SIGINT},
                                         StopCase{"HeadlessKill", Mode::Headless, SIGTERM},
                                         StopCase{"HeadlessTerminalClosed", Mode::Headless, SIGHUP},
                                         StopCase{"ScriptCtrlC", Mode::Script, SIGINT}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A background job of a shell script has SIGINT ignored so that a Ctrl+C meant for the
// script's foreground program leaves it running: the game keeps it so, and SIGTERM still ends it.
TEST(StopSignalSubprocess, ASigintTheParentIgnoresStaysIgnored) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    GameRun run({"--headless", "--scene", "Sandbox", "--data-dir", data}, dir.file("output.txt"), true);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput("app: first frame played", kStartLimit)) << run.output();
    // Both are pending at once at the latest when the game next runs, and the lower number is
    // delivered first: had SIGINT been listened to, it would be the one the run names.
    run.send(SIGINT);
    run.send(SIGTERM);
    ASSERT_TRUE(run.waitForEnd(kStopLimit)) << run.output();
    const std::string out = run.output();
    EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == SIGTERM) << howItEnded(run.status()) << "\n" << out;
    EXPECT_NE(out.find("app: SIGINT left ignored by the program that started this one"), std::string::npos) << out;
    EXPECT_NE(out.find("app: SIGTERM received"), std::string::npos) << out;
    EXPECT_EQ(out.find("SIGINT (Ctrl+C)"), std::string::npos) << "the first-frame line offers Ctrl+C:\n" << out;
}

// In the test's own process: the loops end after the frame a signal came in, a window
// standing still without focus included (the player clicked into the terminal to press
// Ctrl+C).
class StopSignalsInProcess : public testing::Test {
protected:
    void SetUp() override {
        plat::PlatformSettings::deleteAll();
        plat::StopSignals::install();
    }
    void TearDown() override {
        plat::StopSignals::uninstall();
        plat::PlatformSettings::deleteAll();
    }
};

TEST_F(StopSignalsInProcess, HeadlessLoopEndsAfterTheFrameTheSignalCameIn) {
    plat::World world;
    plat::AppOptions o;  // no frame limit: only the signal ends it
    const int64_t frames = plat::runHeadless(world, o, [](plat::World& w) {
        if (w.clock().frameCount == 3) std::raise(SIGTERM);
        return true;
    });
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(plat::StopSignals::received(), SIGTERM);
}

TEST_F(StopSignalsInProcess, WindowStandingStillWithoutFocusEnds) {
    plat::World world;
    plat::AppOptions o;
    o.screenWidth = 64;
    o.screenHeight = 96;
    o.screenGiven = true;
    std::thread ctrlC;
    std::atomic<bool> ended{false};
    Clock::time_point sent{};
    const int status = plat::runWindow(world, o, [&](plat::World& w) {
        if (w.clock().frameCount == 2) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
            // Later, so that it most likely lands while the window stands still; had it come
            // first, the run must end all the same.
            ctrlC = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sent = Clock::now();
                std::raise(SIGINT);
                // A run that missed it would stand still for ever: closed the other way.
                for (auto until = sent + kStopLimit; !ended && Clock::now() < until;)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (ended) return;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
        }
        return true;
    });
    const auto returned = Clock::now();
    ended = true;
    if (ctrlC.joinable()) ctrlC.join();
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(world.clock().frameCount, 2u) << "no frame ran after the focus was lost";
    EXPECT_EQ(plat::StopSignals::received(), SIGINT);
    EXPECT_LT(returned - sent, kStopLimit) << "the window ran on after the signal";
}

}  // namespace
#endif
