#include "platform/app/AudioPacing.h"

#include <chrono>
#include <thread>

#include "platform/audio/Sound.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace plat {
namespace {
constexpr double kMaxHoldSeconds = 0.5;
}  // namespace

AudioPacing::AudioPacing(World& world, bool enabled, float fixedFrameSeconds) {
    if (!enabled || !Sound::start()) return;
    started_ = true;
    long frames = 0;
    world.endOfFrameHooks.push_back([&world, frames, fixedFrameSeconds]() mutable {
        Sound::endFrame(world.scenes().activeName());
        if (fixedFrameSeconds <= 0) return;
        ++frames;
        // The audio device's own clock, not the wall clock: on a busy machine the output
        // (SDL's disk driver in tests) can fall behind real time, and a run paced by the wall
        // would then drift against what it writes. A device that stops mixing holds no frame
        // longer than kMaxHoldSeconds.
        const double due = double(frames) * fixedFrameSeconds * Sound::outputRate();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxHoldSeconds);
        while (double(Sound::framesMixed()) < due && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

AudioPacing::~AudioPacing() {
    if (started_) Sound::stop();
}

}  // namespace plat
