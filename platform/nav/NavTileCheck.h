#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Checks Detour tile data read from a file before Detour sees it. Detour trusts a tile's
// counts and indices (it lays its arrays over the bytes by the header's counts and follows
// polygon, detail and tree indices without bounds checks), so a damaged or forged tile would
// read and write past its buffer. Sound data is what our bake writes: one tile at (0, 0, 0),
// every size matching the byte count, every index inside its array, every number finite.
class NavTileCheck {
public:
    // Empty when Detour can take the data; else what is wrong, in a few words
    // ("polygon 12 names vertex 900 of 640"). `bytes` must be 4-byte aligned.
    static std::string problem(const unsigned char* bytes, size_t size);
};

}  // namespace plat
