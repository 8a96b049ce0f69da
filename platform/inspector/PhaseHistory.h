#pragma once
#include <array>
#include <cstddef>

#include "platform/world/FramePhases.h"

namespace plat {

// The last few seconds of per-phase frame times, as a ring the inspector's graph reads.
class PhaseHistory {
public:
    static constexpr size_t kFrames = 300;  // five seconds at 60 frames per second

    void push(const FramePhaseTimes& t);
    // Milliseconds of `phase` in the i-th remembered frame, oldest first (ImGui's plot callback).
    float at(FramePhase phase, size_t i) const;
    size_t size() const { return count_; }
    // Mean and largest over what is remembered.
    float mean(FramePhase phase) const;
    float largest(FramePhase phase) const;

private:
    std::array<FramePhaseTimes, kFrames> ring_{};
    size_t next_ = 0, count_ = 0;
};

}  // namespace plat
