// The pool behind scene objects and components: every block it hands out is its own (no two
// overlap), aligned, of at least the size asked for; blocks made one after another lie one
// after another; a released block is the next one handed out in its class and in no other;
// requests above the largest class go to the heap and come back from it; chunks come from
// regions advised for large pages and go back to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/BlockPool.h"

#if defined(BLADEBLOOM_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using plat::BlockPool;

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(BlockPool, BlocksAreDistinctAlignedAndHoldWhatWasAskedFor) {
    BlockPool pool;
    std::vector<std::pair<char*, std::size_t>> blocks;
    // Sizes at and around the class edges, the largest class and past it, many of each so
    // that several chunks are used.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                             std::size_t{200}, std::size_t{1000}, BlockPool::kLargest - 1, BlockPool::kLargest,
                             BlockPool::kLargest + 1, std::size_t{10000}}) {
        for (int i = 0; i < 100; ++i) {
            auto* p = static_cast<char*>(pool.allocate(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(addr(p) % BlockPool::kGranule, 0u) << size;
            std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
            blocks.emplace_back(p, size);
        }
    }
    EXPECT_EQ(pool.blocksInUse(), blocks.size());
    EXPECT_GT(pool.chunkCount(), 1u);
    // No block overlaps the next one by address, and every byte still holds its own mark.
    std::vector<std::pair<char*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_LE(addr(sorted[i - 1].first) + sorted[i - 1].second, addr(sorted[i].first));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t b = 0; b < blocks[i].second; ++b) {
            ASSERT_EQ(static_cast<unsigned char>(blocks[i].first[b]), i & 0xff) << "block " << i;
        }
    }
    for (auto& [p, size] : blocks) pool.release(p, size);
    EXPECT_EQ(pool.blocksInUse(), 0u);
}

TEST(BlockPool, BlocksMadeTogetherLieTogether) {
    BlockPool pool;
    for (std::size_t size : {std::size_t{24}, std::size_t{112}, std::size_t{400}}) {
        const std::size_t stride = (size + BlockPool::kGranule - 1) / BlockPool::kGranule * BlockPool::kGranule;
        char* first = static_cast<char*>(pool.allocate(size));
        for (int i = 1; i < 20; ++i) {
            EXPECT_EQ(pool.allocate(size), first + i * stride) << "size " << size << ", block " << i;
        }
    }
}

TEST(BlockPool, AReleasedBlockIsReusedFirstAndOnlyInItsOwnClass) {
    BlockPool pool;
    void* a = pool.allocate(40);
    void* b = pool.allocate(40);
    void* small = pool.allocate(8);
    pool.release(a, 40);
    pool.release(b, 40);
    EXPECT_NE(pool.allocate(8), a) << "another class never takes a 48-byte block";
    EXPECT_EQ(pool.allocate(33), b) << "same class (33..48 bytes): the last one released comes first";
    EXPECT_EQ(pool.allocate(48), a);
    pool.release(small, 8);
    EXPECT_EQ(pool.allocate(1), small);
    EXPECT_EQ(pool.blocksInUse(), 4u);
    const std::size_t chunks = pool.chunkCount();
    // Many rounds of making and releasing the same blocks need no new chunk.
    for (int round = 0; round < 1000; ++round) {
        std::vector<void*> v;
        for (int i = 0; i < 50; ++i) v.push_back(pool.allocate(64));
        for (void* p : v) pool.release(p, 64);
    }
    EXPECT_LE(pool.chunkCount(), chunks + 1);
}

// The kernel's view of the mapping that holds `p`: its "VmFlags" line from /proc/self/smaps
// ("hg": advised for large pages), empty when no mapping holds it.
std::string mappingFlags(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t lo = 0, hi = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &lo, &hi) == 2 && line.find(' ') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            inside = addr(p) >= lo && addr(p) < hi;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

// Chunks are cut from 2 MB regions advised for large pages; a pool that goes gives its
// chunks back, and the next pool takes them before any new region.
TEST(BlockPool, ChunksComeFromLargePageRegionsAndAreTakenAgain) {
    auto fill = [](BlockPool& pool, std::vector<void*>& blocks) {
        // 200 chunks' worth of one class: several regions.
        for (std::size_t i = 0; i < 200 * BlockPool::kChunkBytes / 1024; ++i) blocks.push_back(pool.allocate(1024));
    };
    std::size_t regions = 0;
    {
        BlockPool pool;
        std::vector<void*> blocks;
        fill(pool, blocks);
        if (BlockPool::largePageRegions() == 0) GTEST_SKIP() << "chunks come from the heap on this build";
        regions = BlockPool::largePageRegions();
        EXPECT_GE(pool.chunkCount(), 200u);
        // Where the kernel has large pages at all, it must have taken the advice.
        std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(thp, modes);
        if (thp && modes.find("[never]") == std::string::npos) {
            EXPECT_TRUE(BlockPool::largePagesAdvised()) << modes;
            for (void* b : {blocks.front(), blocks[blocks.size() / 2], blocks.back()}) {
                const std::string flags = mappingFlags(b);
                EXPECT_NE(flags.find(" hg"), std::string::npos) << b << ": " << flags;
            }
        }
        for (void* b : blocks) pool.release(b, 1024);
    }
    BlockPool again;
    std::vector<void*> blocks;
    fill(again, blocks);
    EXPECT_EQ(BlockPool::largePageRegions(), regions) << "the first pool's chunks serve the second";
    for (void* b : blocks) again.release(b, 1024);
}

#if defined(BLADEBLOOM_ASAN)
TEST(BlockPool, AReleasedBlockIsOffLimitsUntilReused) {
    BlockPool pool;
    auto* p = static_cast<char*>(pool.allocate(100));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 112)) << "the chunk's unused tail";
    pool.release(p, 100);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 99));
    EXPECT_EQ(pool.allocate(100), p);
    EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
}
#endif

}  // namespace
