#include "platform/services/Random.h"

#include <algorithm>
#include <random>

namespace plat {
namespace {

std::mt19937& engine() {
    // std::mt19937 itself is fully specified by the standard: the same seed gives the same
    // 32-bit sequence everywhere.
    static std::mt19937 e;
    return e;
}

}  // namespace

void Random::seed(uint32_t seed) {
    engine().seed(seed);
}

uint32_t Random::next() {
    return static_cast<uint32_t>(engine()());
}

float Random::value() {
    // The top 24 bits fill a float's mantissa exactly: (0 .. 2^24 - 1) / 2^24 < 1.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Reject the top draws that would make low results more likely: accept r below the
    // largest multiple of span that fits in 2^32.
    const uint32_t rejectFrom =
        static_cast<uint32_t>((uint64_t{1} << 32) - (uint64_t{1} << 32) % span);
    uint32_t r = next();
    while (rejectFrom != 0 && r >= rejectFrom) r = next();
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::range(float min, float maxInclusive) {
    // (0 .. 2^24 - 1) / (2^24 - 1) reaches both 0 and 1.
    const double t = static_cast<double>(next() >> 8) / 16777215.0;
    const double lo = min, hi = maxInclusive;
    const float f = static_cast<float>(lo + (hi - lo) * t);
    // Rounding to float can step just past an end; the promise is the closed interval.
    return std::clamp(f, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

std::string Random::guid() {
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t r = next();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace plat
