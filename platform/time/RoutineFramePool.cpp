#include "platform/time/RoutineFramePool.h"

#include <new>

namespace plat {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClasses = RoutineFramePool::kLargest / RoutineFramePool::kGranule;

// Heads of the free lists. Plain pointers with no destructor: blocks stay reachable until the
// process ends, and a routine destroyed during static destruction still finds its list.
// Routines run on the simulation's one thread.
FreeBlock* heads[kClasses] = {};

// Class k holds blocks of (k + 1) granules; 0 bytes counts as one granule.
std::size_t classOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / RoutineFramePool::kGranule;
}

}  // namespace

void* RoutineFramePool::allocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t k = classOf(bytes);
    if (FreeBlock* b = heads[k]) {
        heads[k] = b->next;
        return b;
    }
    return ::operator new((k + 1) * kGranule);
}

void RoutineFramePool::release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t k = classOf(bytes);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = heads[k];
    heads[k] = b;
}

}  // namespace plat
