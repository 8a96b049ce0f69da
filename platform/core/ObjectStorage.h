#pragma once
#include <cstddef>

namespace plat::detail {

// Memory for scene objects and components (every Object is made and freed through these).
// Blocks come in creation order from 2 MB chunks that the kernel is asked to back with large
// pages, so that the parts of one instantiated template lie side by side and a frame that
// visits thousands of them does not miss the address cache on every one (a 2000-ninja crowd
// spans about 40 MB; on 4 KB pages each object visit was a page-table walk). A freed block
// goes back to the list of its size and is taken again first. Large objects and builds with
// the address sanitizer use the ordinary heap (the sanitizer then still sees every object).
// One thread, as the handle table.
void* takeObjectMemory(std::size_t bytes);
void giveObjectMemory(void* block, std::size_t bytes);

// What the storage holds now, for tests and benchmarks.
struct ObjectStorageStats {
    std::size_t chunks = 0;       // 2 MB chunks taken from the system so far (never given back)
    std::size_t blocksInUse = 0;  // blocks handed out and not yet freed
    bool pooled = true;           // false: every object is on the ordinary heap (sanitizer builds)
};
ObjectStorageStats objectStorageStats();

}  // namespace plat::detail
