#pragma once
#include <cstdint>

namespace plat {

class World;

// A 64-bit digest of what a replay must reproduce: the active scene, game time and time
// scale, every live object in tree order (name, active flag, local position, number of
// components) and the saved game (the preference store). Two runs that agree on it agree on
// everything a player could see move and on what the game keeps.
// Walks the whole tree: a tool's call every half second, never the game's per frame.
uint64_t worldChecksum(World& world);

}  // namespace plat
