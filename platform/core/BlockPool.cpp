#include "platform/core/BlockPool.h"

#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace plat {

namespace {
// Class k holds blocks of (k + 1) granules; 0 bytes counts as one granule.
std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / BlockPool::kGranule; }
}  // namespace

BlockPool::~BlockPool() {
    for (void* c : chunks_) {
        BLOCK_UNPOISON(c, kChunkBytes);
        ::operator delete(c);
    }
}

void* BlockPool::allocate(std::size_t bytes) {
    ++inUse_;
    if (bytes > kLargest) return ::operator new(bytes);
    SizeClass& k = classes_[classOf(bytes)];
    const std::size_t size = (classOf(bytes) + 1) * kGranule;
    if (FreeBlock* b = k.free) {
        BLOCK_UNPOISON(b, size);
        k.free = b->next;
        return b;
    }
    if (static_cast<std::size_t>(k.end - k.next) < size) {
        // The old chunk's tail (less than one block) is left unused.
        char* chunk = static_cast<char*>(::operator new(kChunkBytes));
        chunks_.push_back(chunk);
        BLOCK_POISON(chunk, kChunkBytes);
        k.next = chunk;
        k.end = chunk + kChunkBytes;
    }
    void* block = k.next;
    k.next += size;
    BLOCK_UNPOISON(block, size);
    return block;
}

void BlockPool::release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    assert(inUse_ > 0 && "a block released twice, or not from this pool");
    --inUse_;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    SizeClass& k = classes_[classOf(bytes)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = k.free;
    k.free = b;
    BLOCK_POISON(block, (classOf(bytes) + 1) * kGranule);
}

}  // namespace plat
