/*
 * Keeps frame times in a fixed ring where a push onto a full ring overwrites the oldest; readers
 * count from the oldest.
 */
#include "platform/inspector/PhaseHistory.h"

#include <algorithm>

namespace plat {

void PhaseHistory::push(const FramePhaseTimes& t) {
    ring_[next_] = t;
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

float PhaseHistory::at(FramePhase phase, size_t i) const {
    if (i >= count_) return 0;
    // After 10 pushes this is (10 + 300 - 10) % 300 = 0; adding kFrames first keeps the unsigned
    // subtraction from wrapping.
    const size_t oldest = (next_ + kFrames - count_) % kFrames;
    return ring_[(oldest + i) % kFrames].ms[size_t(phase)];
}

float PhaseHistory::mean(FramePhase phase) const {
    if (count_ == 0) return 0;
    float sum = 0;
    for (size_t i = 0; i < count_; ++i) sum += at(phase, i);
    return sum / float(count_);
}

float PhaseHistory::largest(FramePhase phase) const {
    float most = 0;
    for (size_t i = 0; i < count_; ++i) most = std::max(most, at(phase, i));
    return most;
}

}  // namespace plat
