#include <gtest/gtest.h>

#include <set>

#include "platform/time/Routine.h"
#include "platform/time/RoutineFramePool.h"

namespace {

using plat::RoutineFramePool;

// Blocks of one size class come back for any size of that class; other classes and large
// frames get blocks of their own.
TEST(RoutineFramePool, FreedBlockServesTheNextFrameOfItsSizeClass) {
    struct Case { size_t first, second; bool same; };
    const Case cases[] = {
        {100, 100, true},     // the same size
        {65, 128, true},      // both in the 65..128 class
        {64, 65, false},      // neighbouring classes
        {1, 64, true},        // the smallest class
        {2048, 2000, true},   // the largest pooled class
        {4096, 4096, false},  // larger frames are not pooled (the heap may or may not reuse)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        void* a = RoutineFramePool::allocate(c.first);
        RoutineFramePool::release(a, c.first);
        void* b = RoutineFramePool::allocate(c.second);
        if (c.same) EXPECT_EQ(a, b);
        else if (c.first <= RoutineFramePool::kLargest) EXPECT_NE(a, b);
        RoutineFramePool::release(b, c.second);
    }
}

TEST(RoutineFramePool, LiveBlocksAreNeverHandedOutTwice) {
    std::set<void*> live;
    for (int i = 0; i < 100; ++i) {
        void* p = RoutineFramePool::allocate(200);
        EXPECT_TRUE(live.insert(p).second);
        static_cast<char*>(p)[199] = 1;  // the whole requested size is usable
    }
    for (void* p : live) RoutineFramePool::release(p, 200);
}

plat::Routine Steps(int& counter) {
    for (int i = 0; i < 3; ++i) {
        ++counter;
        co_await plat::NextFrame{};
    }
}

TEST(RoutineFramePool, ARoutineStartedAfterAnotherEndedReusesItsFrame) {
    int counter = 0;
    plat::Routine::Handle first = plat::Routine(Steps(counter)).release();
    void* frame = first.address();
    while (!first.done()) first.resume();
    EXPECT_EQ(counter, 3);
    first.destroy();
    plat::Routine second = Steps(counter);
    plat::Routine::Handle h = second.release();
    EXPECT_EQ(h.address(), frame);
    h.destroy();
}

}  // namespace
