#pragma once
#include <array>
#include <chrono>
#include <cstddef>

namespace plat {

// The parts of a frame a developer tool times (the inspector's graph). "Frame" holds the
// per-frame step with everything that is neither of the others: routines, delayed calls,
// tweens, after-frame hooks, particles and the end of the frame.
enum class FramePhase { Input, FirstFrame, Physics, Frame, Animation, Navigation, Render, Count };
inline constexpr size_t kFramePhaseCount = size_t(FramePhase::Count);
inline constexpr const char* kFramePhaseNames[kFramePhaseCount] = {
    "input", "first frame", "physics", "frame", "animation", "navigation", "render"};

// Milliseconds of wall time each phase of the last frame took.
struct FramePhaseTimes {
    std::array<float, kFramePhaseCount> ms{};
};

// Laps a frame's phases into `times`; with no times it does nothing (one test a phase), so
// a world nobody is timing pays nothing for it.
class FramePhaseClock {
public:
    explicit FramePhaseClock(FramePhaseTimes* times) : times_(times) {
        if (times_) {
            times_->ms = {};
            last_ = std::chrono::steady_clock::now();
        }
    }
    void lap(FramePhase phase) {
        if (!times_) return;
        const auto now = std::chrono::steady_clock::now();
        times_->ms[size_t(phase)] += std::chrono::duration<float, std::milli>(now - last_).count();
        last_ = now;
    }

private:
    FramePhaseTimes* times_;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace plat
