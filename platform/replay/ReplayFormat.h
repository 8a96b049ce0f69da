#pragma once
#include <cstddef>
#include <cstdint>

// The replay file's constants, shared by the recorder and the reader; docs/REPLAYS.md
// describes the layout byte by byte.
namespace plat::replay {

inline constexpr char kMagic[8] = {'B', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
inline constexpr char kTrailerMagic[4] = {'B', 'B', 'N', 'D'};
inline constexpr uint32_t kFormat = 1;
// Trailer: magic, frame count (u32), final state checksum (u64), file hash (u64).
inline constexpr size_t kTrailerBytes = 4 + 4 + 8 + 8;
// A state checksum every this many frames (half a second at 60 frames per second): a
// replay that drifts from its recording stops within that much play.
inline constexpr uint32_t kChecksumEvery = 30;

// Flags of one frame record.
enum FrameFlags : uint8_t {
    kNewSeconds = 1,  // a float32 frame time follows; else the previous frame's is repeated
    kEvents = 2,      // a varint event count and the events follow
    kNewScreen = 4,   // varint width and height follow
    kChecksum = 8,    // a u64 state checksum (state after the previous frame) follows
    kAllFlags = 15,
};

// 64-bit FNV-1a, the file's integrity hash and the state checksum's mixer.
inline constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;
inline uint64_t fnv1a(const void* data, size_t bytes, uint64_t hash = kFnvStart) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

}  // namespace plat::replay
