#include "platform/app/AudioPacing.h"

#include <chrono>
#include <thread>

#include "platform/audio/Sound.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace plat {

AudioPacing::AudioPacing(World& world, bool enabled, float fixedFrameSeconds) {
    if (!enabled || !Sound::start()) return;
    started_ = true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    long frames = 0;
    world.endOfFrameHooks.push_back([&world, begin, frames, fixedFrameSeconds]() mutable {
        Sound::endFrame(world.scenes().activeName());
        if (fixedFrameSeconds <= 0) return;
        ++frames;
        // Frames that ran late (a scene load) are caught up without waiting; after that the
        // run goes on in step with the clock.
        const auto due = begin + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(double(frames) * fixedFrameSeconds));
        std::this_thread::sleep_until(due);
    });
}

AudioPacing::~AudioPacing() {
    if (started_) Sound::stop();
}

}  // namespace plat
