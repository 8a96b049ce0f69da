// A flush must be all or nothing even when the process dies in the middle of it: a child
// process flushes changing records in a loop and is killed with SIGKILL at random moments.
// After every kill the database must open and hold one whole flushed generation, never a
// mix of two, and never one older than the last flush the child saw succeed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/services/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

using plat::PreferenceStore;

// The record of generation g: its size varies with g so flushes rewrite different numbers
// of database pages, and every byte tells which generation wrote it.
std::string recordOf(int g) {
    const char fill = static_cast<char>('a' + g % 26);
    return "{\"gen\":" + std::to_string(g) + ",\"pad\":\"" +
           std::string(static_cast<size_t>(500 + (g % 9) * 1700), fill) + "\"}";
}

std::string sceneOf(int g) { return "Level" + std::to_string(1 + g % 8); }

// Child: continue from the stored generation and flush the next ones until killed. After
// each flush that reported success the generation goes down the pipe.
[[noreturn]] void flushForever(const std::string& path, int ackFd) {
    PreferenceStore store;
    if (!store.open(path)) _exit(3);
    for (int g = store.getInt("gen") + 1;; ++g) {
        store.setInt("gen", g);
        store.setString("record", recordOf(g));
        store.setString("scene", sceneOf(g));
        if (g % 5 == 0) store.setInt("gen" + std::to_string(g % 3), g);  // keys come and go
        if (!store.flush()) _exit(4);
        if (write(ackFd, &g, sizeof g) != sizeof g) _exit(5);
    }
}

// Reads every acknowledgement the dead child left in the pipe; returns the last one or
// `previous` when there was none.
int lastAck(int fd, int previous) {
    int g = 0;
    while (read(fd, &g, sizeof g) == sizeof g) previous = g;
    return previous;
}

TEST(CrashSafety, SigkillDuringFlushesNeverLosesOrMixesARecord) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::mt19937 random(20261222);
    // After the child's first flush of a run, the kill comes at a random moment among the
    // flushes that follow (a flush takes about a millisecond here).
    std::uniform_int_distribution<int> killAfterMicros(0, 6000);

    int acknowledged = 0;  // the newest generation a child saw flushed
    constexpr int kKills = 200;
    for (int run = 0; run < kKills; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            flushForever(path, fds[1]);
        }
        close(fds[1]);
        int first = 0;
        ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
            << "the child never flushed in run " << run;
        ASSERT_EQ(first, acknowledged + 1) << "run " << run;
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status "
                                         << WEXITSTATUS(status) << " in run " << run;
        acknowledged = lastAck(fds[0], first);
        close(fds[0]);

        PreferenceStore store;
        ASSERT_TRUE(store.open(path)) << "run " << run;
        const int g = store.getInt("gen");
        // The flush in progress at the kill may have committed before its acknowledgement.
        ASSERT_GE(g, acknowledged) << "a flushed generation was lost in run " << run;
        ASSERT_LE(g, acknowledged + 1) << "run " << run;
        ASSERT_EQ(store.getString("record"), recordOf(g)) << "mixed record in run " << run;
        ASSERT_EQ(store.getString("scene"), sceneOf(g)) << "run " << run;
        acknowledged = g;
        store.close();
        // Nothing was moved aside: the file stayed readable every time.
        ASSERT_FALSE(std::filesystem::exists(path + ".broken-1")) << "run " << run;
    }
}

// A full disk, made with a file-size limit in a child: the flush that does not fit reports
// failure, and the record flushed before it is still there, whole.
TEST(CrashSafety, AFlushThatDoesNotFitOnTheDiskFailsAndKeepsTheLastRecord) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("gen", 1);
        store.setString("record", recordOf(1));
        ASSERT_TRUE(store.flush());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
        const rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        PreferenceStore store;
        if (!store.open(path)) _exit(3);
        store.setInt("gen", 2);
        store.setString("record", std::string(4 * 1024 * 1024, 'z'));
        const bool flushed = store.flush();
        if (flushed) _exit(4);
        // The log names the write's own failure, not the rollback's "no transaction is active".
        const std::string& last = plat::Log::recent().back();
        if (last.find("cannot write") == std::string::npos) _exit(5);
        if (last.find("no transaction") != std::string::npos) _exit(6);
        if (last.find("full") == std::string::npos && last.find("I/O") == std::string::npos) _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not open, 4: the flush claimed success, 5-7: "
                                         "the log line does not give the disk's error";
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("gen"), 1);
    EXPECT_EQ(store.getString("record"), recordOf(1));
}

}  // namespace
