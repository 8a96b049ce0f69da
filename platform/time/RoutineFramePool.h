#pragma once
#include <cstddef>

namespace plat {

// Recycles the memory of routine frames: a routine started during play (a dash, a burn, a
// blink) takes a block freed by an earlier one instead of a fresh heap allocation.
//  - Blocks come in size classes of kGranule bytes up to kLargest; larger frames go to the
//    heap as usual.
//  - Freed blocks are kept for reuse, never returned: the pool holds at most as many blocks
//    as were ever alive at once. For the simulation's thread only.
class RoutineFramePool {
public:
    static constexpr std::size_t kGranule = 64;    // bytes
    static constexpr std::size_t kLargest = 2048;  // bytes [Limit: multiple of kGranule]

    static void* allocate(std::size_t bytes);
    static void release(void* block, std::size_t bytes) noexcept;
};

}  // namespace plat
