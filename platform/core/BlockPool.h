#pragma once
#include <array>
#include <cstddef>
#include <vector>

// AddressSanitizer builds: GCC says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define BLADEBLOOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLADEBLOOM_ASAN 1
#endif
#endif

namespace plat {

// Fixed-size blocks for many small objects of a few sizes (the object model's objects and
// components): each size class carves its blocks from 64 KiB chunks in the order they are
// asked for, so what is made together lies together, and takes back a released block in
// constant time without a trip through the heap.
//  - Sizes are rounded up to kGranule bytes; larger requests than kLargest go to the heap.
//  - Released blocks are reused last-released-first; chunks are kept until the pool goes,
//    so the pool holds at most what was ever alive at once.
//  - On Linux the chunks are cut from 2 MB regions advised for large pages (BlockPool.cpp).
//  - One thread (the simulation's).
//  - Under AddressSanitizer a released block and a chunk's unused tail are poisoned, so a
//    use after release is reported as it would be for the heap (until the block is reused).
class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;      // bytes; also the blocks' alignment
    static constexpr std::size_t kLargest = 2048;    // bytes [Limit: multiple of kGranule]
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate(std::size_t bytes);
    // bytes: what allocate was asked for (the block's class is found from it).
    void release(void* block, std::size_t bytes) noexcept;

    // Blocks handed out and not yet released (heap-sized requests included).
    std::size_t blocksInUse() const { return inUse_; }
    std::size_t chunkCount() const { return chunks_.size(); }
    // Where chunks are cut from 2 MB regions advised for large pages (Linux): how many such
    // regions all pools took so far, and whether the kernel took the advice for the latest.
    // 0 and false where chunks come from the heap.
    static std::size_t largePageRegions();
    static bool largePagesAdvised();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* next = nullptr;  // the current chunk's first unused byte
        char* end = nullptr;
    };
    static constexpr std::size_t kClasses = kLargest / kGranule;

    std::array<SizeClass, kClasses> classes_{};
    std::vector<void*> chunks_;
    std::size_t inUse_ = 0;
};

}  // namespace plat
