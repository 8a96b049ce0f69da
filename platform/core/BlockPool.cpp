#include "platform/core/BlockPool.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <vector>

#if defined(BLADEBLOOM_ASAN)
#include <sanitizer/asan_interface.h>
#define BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(BLADEBLOOM_ASAN)
#include <sys/mman.h>
#define BLOCK_LARGE_PAGES 1
#endif

namespace plat {

namespace {
// The heap's own alignment is only 8 bytes in the browser build (and on 32-bit hosts), so
// chunks and the large blocks ask for the granule's alignment explicitly.
constexpr std::align_val_t kBlockAlignment{BlockPool::kGranule};

// Class k holds blocks of (k + 1) granules; 0 bytes counts as one granule.
std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / BlockPool::kGranule; }

#ifdef BLOCK_LARGE_PAGES
// Chunks are cut from 2 MB regions the kernel is asked to back with large pages: a frame
// that visits a crowd's tens of thousands of objects (about 40 MB for 2000 ninjas) then
// finds their addresses in a few dozen translation entries instead of walking the page
// tables for nearly every object, as it does on 4 KB pages. Only advice: without large
// pages the regions are ordinary memory. A chunk a pool gives back is taken again first;
// regions are never returned (the pools hold at most what was ever alive at once).
constexpr std::size_t kRegionBytes = std::size_t(2) << 20;
static_assert(kRegionBytes % BlockPool::kChunkBytes == 0);

struct ChunkSource {
    std::vector<void*> free;
    char* next = nullptr;  // the current region's first unused chunk
    char* end = nullptr;
    std::size_t regions = 0;
    bool advised = false;  // the kernel took the large-page advice for the last region
};
// Never destroyed: a pool freed during static destruction still gives its chunks back.
ChunkSource& source() {
    static ChunkSource* s = new ChunkSource;
    return *s;
}

char* newRegion(ChunkSource& s) {
    // Twice the size, then the unaligned ends unmapped: a large page needs 2 MB alignment.
    const std::size_t span = 2 * kRegionBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kRegionBytes - 1) & ~(kRegionBytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::size_t tail = start + span - (aligned + kRegionBytes); tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + kRegionBytes), tail);
    }
    auto* region = reinterpret_cast<char*>(aligned);
    s.advised = madvise(region, kRegionBytes, MADV_HUGEPAGE) == 0;
    ++s.regions;
    return region;
}

void* takeChunk() {
    ChunkSource& s = source();
    if (!s.free.empty()) {
        void* c = s.free.back();
        s.free.pop_back();
        return c;
    }
    if (s.next == s.end) {
        s.next = newRegion(s);
        s.end = s.next + kRegionBytes;
    }
    void* c = s.next;
    s.next += BlockPool::kChunkBytes;
    return c;
}

void giveChunk(void* c) { source().free.push_back(c); }
#else
void* takeChunk() { return ::operator new(BlockPool::kChunkBytes, kBlockAlignment); }
void giveChunk(void* c) { ::operator delete(c, kBlockAlignment); }
#endif
}  // namespace

std::size_t BlockPool::largePageRegions() {
#ifdef BLOCK_LARGE_PAGES
    return source().regions;
#else
    return 0;
#endif
}

bool BlockPool::largePagesAdvised() {
#ifdef BLOCK_LARGE_PAGES
    return source().advised;
#else
    return false;
#endif
}

BlockPool::~BlockPool() {
    for (void* c : chunks_) {
        BLOCK_UNPOISON(c, kChunkBytes);
        giveChunk(c);
    }
}

void* BlockPool::allocate(std::size_t bytes) {
    ++inUse_;
    if (bytes > kLargest) return ::operator new(bytes, kBlockAlignment);
    const std::size_t c = classOf(bytes);
    SizeClass& k = classes_[c];
    const std::size_t size = (c + 1) * kGranule;
    if (FreeBlock* b = k.free) {
        BLOCK_UNPOISON(b, size);
        k.free = b->next;
        return b;
    }
    if (static_cast<std::size_t>(k.end - k.next) < size) {
        // The old chunk's tail (less than one block) is left unused.
        char* chunk = static_cast<char*>(takeChunk());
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
        ::operator delete(block, kBlockAlignment);
        return;
    }
    const std::size_t c = classOf(bytes);
    SizeClass& k = classes_[c];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = k.free;
    k.free = b;
    BLOCK_POISON(block, (c + 1) * kGranule);
}

}  // namespace plat
