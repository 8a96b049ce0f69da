#pragma once
#include <cstddef>

#include "platform/core/Object.h"

namespace plat {

// A standard allocator over the objects' block pool, for the small lists every scene object
// carries (its components, its children): they then lie beside the objects made with them
// instead of wherever the heap had room.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Object::allocateBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Object::releaseBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace plat
