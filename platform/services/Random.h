#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The engine's one random generator. Every draw in the game goes through it, so a run with
// a fixed seed repeats exactly. The distributions are written out here rather than taken from
// <random>, whose distributions differ between standard libraries. Main thread only.
class Random {
public:
    // Restarts the sequence. Until the first call the generator runs from seed 5489
    // (the Mersenne twister's standard default).
    static void seed(uint32_t seed);

    // Uniform in [0, 1), in steps of 2^-24 so every result is an exact float.
    static float value();
    // Uniform integer in [min, maxExclusive), without modulo bias. Returns min when
    // maxExclusive <= min.
    static int range(int min, int maxExclusive);
    // Uniform in [min, maxInclusive]; both ends can come up. The ends may be given in
    // either order.
    static float range(float min, float maxInclusive);

    // A version-4 GUID drawn from this generator, 36 characters: lowercase hex in groups
    // 8-4-4-4-12, e.g. "1b4e28ba-2fa1-41d2-883f-0016d3cca427". Deterministic under a seed,
    // so it names things within a run; it is not meant to be unguessable.
    static std::string guid();

    // The next raw 32-bit draw.
    static uint32_t next();
};

}  // namespace plat
