#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/ObjectStorage.h"
#include "platform/world/World.h"

namespace {

using plat::detail::giveObjectMemory;
using plat::detail::objectStorageStats;
using plat::detail::takeObjectMemory;

struct ObjectStorage : testing::Test {
    void SetUp() override {
        if (!objectStorageStats().pooled) GTEST_SKIP() << "sanitizer build: objects live on the ordinary heap";
    }
};

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST_F(ObjectStorage, BlocksAreAlignedCountedAndTakenAgainPerSize) {
    struct Case {
        std::size_t bytes, sameSize;  // sameSize rounds to the same 16-byte size
    };
    for (const Case c : {Case{40, 48}, Case{200, 193}, Case{4096, 4081}, Case{5000, 5000}}) {
        SCOPED_TRACE(c.bytes);
        const size_t inUse = objectStorageStats().blocksInUse;
        void* a = takeObjectMemory(c.bytes);
        EXPECT_EQ(address(a) % 16, 0u);
        const bool pooled = c.bytes <= 4096;
        EXPECT_EQ(objectStorageStats().blocksInUse, inUse + (pooled ? 1 : 0));
        giveObjectMemory(a, c.bytes);
        EXPECT_EQ(objectStorageStats().blocksInUse, inUse);
        if (!pooled) continue;
        // A block given back is the next one of its size handed out, not one of another size.
        void* other = takeObjectMemory(c.bytes + 16);
        EXPECT_NE(other, a);
        void* again = takeObjectMemory(c.sameSize);
        EXPECT_EQ(again, a);
        giveObjectMemory(again, c.sameSize);
        giveObjectMemory(other, c.bytes + 16);
    }
}

// No object kind is 4,080 bytes, so these come fresh from a chunk, one after another.
TEST_F(ObjectStorage, FreshBlocksLieSideBySideInTheOrderTaken) {
    constexpr std::size_t kOdd = 4080;
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i) blocks.push_back(takeObjectMemory(kOdd));
    // A chunk may end between two of them, not twice within three.
    const bool firstPair = address(blocks[1]) - address(blocks[0]) == kOdd;
    const bool secondPair = address(blocks[2]) - address(blocks[1]) == kOdd;
    EXPECT_TRUE(firstPair || secondPair) << blocks[0] << " " << blocks[1] << " " << blocks[2];
    for (void* b : blocks) giveObjectMemory(b, kOdd);
}

// The world's objects and components are made and freed through the storage: a crowd made
// and destroyed again and again takes no new chunks after the first time.
TEST_F(ObjectStorage, ACrowdMadeAgainReusesTheMemoryOfTheOneDestroyed) {
    plat::World world;
    auto makeCrowd = [&] {
        std::vector<plat::SceneObject*> crowd;
        for (int i = 0; i < 2000; ++i) {
            plat::SceneObject* o = world.createObject("Member");
            world.createObject("Part", &o->transform());
            crowd.push_back(o);
        }
        return crowd;
    };
    const size_t inUseBefore = objectStorageStats().blocksInUse;
    std::vector<plat::SceneObject*> crowd = makeCrowd();
    EXPECT_GE(objectStorageStats().blocksInUse, inUseBefore + 4 * 2000) << "objects and transforms";
    size_t chunks = 0;
    for (int round = 0; round < 4; ++round) {
        for (plat::SceneObject* o : crowd) world.destroyImmediate(o);
        EXPECT_EQ(objectStorageStats().blocksInUse, inUseBefore) << "round " << round;
        if (round == 1) chunks = objectStorageStats().chunks;
        if (round > 1) EXPECT_EQ(objectStorageStats().chunks, chunks) << "round " << round;
        crowd = makeCrowd();
    }
}

}  // namespace
