#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// One decoded sound: 16-bit mono samples at its own rate. Immutable once the mixer runs, so
// the audio thread reads it without locks.
struct SoundClip {
    std::string name;
    std::vector<int16_t> samples;  // mono
    int rate = 44100;              // samples per second [Limit: > 0]
    bool loop = false;             // music: plays on from the start when it reaches the end

    size_t frames() const { return samples.size(); }
    float seconds() const { return rate > 0 ? float(samples.size()) / float(rate) : 0.f; }
};

}  // namespace plat
