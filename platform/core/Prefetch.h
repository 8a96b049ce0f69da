#pragma once

#include <cstddef>

namespace plat {

// Asks the cache for the line holding p ahead of its use. The per-frame passes over
// components (behaviours, animators, agents, colliders) each chase a pointer per entry into
// objects scattered over the heap; with a few thousand entries those objects no longer fit
// the core's own cache and every entry waits for memory in turn. Asking a few entries ahead
// lets those waits overlap. A hint only: p may be any address, even one already freed, but
// reading a pointer out of an object to prefetch what it points to needs a live object.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The first `lines` cache lines from p on: for an object whose fields a pass reads run
// past its first line (most components are one to six lines long).
inline void prefetchLines(const void* p, int lines) {
    const char* at = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i) prefetch(at + 64 * i);
}

// Every line of *p, for an object of known type.
template <class T>
void prefetchObject(const T* p) {
    prefetchLines(p, static_cast<int>((sizeof(T) + 63) / 64));
}

// How many entries ahead a pass asks for its objects: far enough for the memory's latency
// (a few hundred cycles) to pass while the entries in between run, near enough that the
// lines are still in cache when their turn comes.
inline constexpr size_t kPrefetchAhead = 8;

}  // namespace plat
