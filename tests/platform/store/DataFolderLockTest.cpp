/*
 * Checks that one DataFolderLock at a time can hold a data folder and that a refused taker is told
 * the reason. The rivals are a second lock in the same process, a lock in a forked child that is
 * then killed, and a FIFO lying where the lock file belongs. Each case works in a temporary folder
 * of its own and is skipped where the host lacks what it needs.
 */
#include "platform/store/DataFolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

using plat::DataFolderLock;

TEST(DataFolderLock, ASecondHolderIsToldWhoHasTheFolderUntilItIsLetGo) {
    if (!test::fileLocksHold()) GTEST_SKIP() << "file locks do not hold on this file system";
    test::TempDir dir;
    const std::string folder = dir.file("data");
    std::string why;
    {
        DataFolderLock first;
        ASSERT_TRUE(first.take(folder, why)) << why;
        DataFolderLock second;
        EXPECT_FALSE(second.take(folder, why));
        EXPECT_FALSE(second.held());
        EXPECT_NE(why.find(folder + " is in use by another running copy"), std::string::npos) << why;
        EXPECT_NE(why.find("process " + std::to_string(::getpid())), std::string::npos) << why;
    }
    // Both earlier locks were destroyed with the inner scope and nothing released them by hand, so
    // this take relies on the destructor.
    DataFolderLock after;
    EXPECT_TRUE(after.take(folder, why)) << why;
}

// A game killed outright leaves no stale lock: the system drops it with the process.
TEST(DataFolderLock, AKilledHolderLeavesTheFolderFree) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    test::TempDir dir;
    const std::string folder = dir.file("data");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock;
        std::string why;
        const char ok = lock.take(folder, why) ? 'y' : 'n';
        // The byte tells the parent that the child's take is over; without it the parent could try
        // first and win the folder itself.
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    std::string why;
    DataFolderLock lock;
    EXPECT_FALSE(lock.take(folder, why));
    EXPECT_NE(why.find("process " + std::to_string(child)), std::string::npos) << why;
    ::kill(child, SIGKILL);
    // Sending the signal does not wait for the child's end. The lock may be held until the process
    // is gone, so the child is reaped before the next take.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(lock.take(folder, why)) << why;
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(DataFolderLock, AFifoInTheLocksPlaceIsRefusedWithoutWaiting) {
    if (!test::makesFifos()) GTEST_SKIP() << "no FIFOs on this file system";
    test::TempDir dir;
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing.
    ASSERT_EQ(::mkfifo(dir.file(DataFolderLock::fileName).c_str(), 0600), 0);
    DataFolderLock lock;
    std::string why;
    EXPECT_FALSE(lock.take(dir.path().string(), why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

}  // namespace
