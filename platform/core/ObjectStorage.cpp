#include "platform/core/ObjectStorage.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define PLAT_LARGE_PAGES 1
#endif

namespace plat::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kChunk = std::size_t(2) << 20;  // one large page on x86-64 and arm64
constexpr std::size_t kGrain = 16;                    // every block is aligned to this
constexpr std::size_t kLargest = 4096;                // larger objects use the heap
constexpr std::size_t kSizes = kLargest / kGrain + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data only, so nothing runs at exit: objects freed by static destructors still find it.
struct Storage {
    std::array<FreeBlock*, kSizes> free{};
    char* next = nullptr;
    char* end = nullptr;
    std::size_t chunks = 0;
    std::size_t inUse = 0;
};
constinit Storage storage{};

char* newChunk() {
#ifdef PLAT_LARGE_PAGES
    // Twice the size, then the unaligned ends given back: a large page needs 2 MB alignment.
    const std::size_t span = 2 * kChunk;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kChunk - 1) & ~(kChunk - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::size_t tail = start + span - (aligned + kChunk); tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + kChunk), tail);
    }
    auto* chunk = reinterpret_cast<char*>(aligned);
    // Only advice: where the system has no large pages to give, 4 KB pages serve as before.
    madvise(chunk, kChunk, MADV_HUGEPAGE);
    return chunk;
#else
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (!chunk) throw std::bad_alloc();
    return static_cast<char*>(chunk);
#endif
}

}  // namespace

void* takeObjectMemory(std::size_t bytes) {
    if (!kPooled || bytes > kLargest) return ::operator new(bytes);
    const std::size_t size = (bytes + kGrain - 1) / kGrain;
    Storage& s = storage;
    ++s.inUse;
    if (FreeBlock* b = s.free[size]) {
        s.free[size] = b->next;
        return b;
    }
    const std::size_t n = size * kGrain;
    if (static_cast<std::size_t>(s.end - s.next) < n) {
        // The rest of the old chunk (under 4 KB) is left unused.
        s.next = newChunk();
        s.end = s.next + kChunk;
        ++s.chunks;
    }
    void* block = s.next;
    s.next += n;
    return block;
}

void giveObjectMemory(void* block, std::size_t bytes) {
    if (!block) return;
    if (!kPooled || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t size = (bytes + kGrain - 1) / kGrain;
    Storage& s = storage;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.free[size];
    s.free[size] = b;
    --s.inUse;
}

ObjectStorageStats objectStorageStats() { return {storage.chunks, storage.inUse, kPooled}; }

}  // namespace plat::detail
