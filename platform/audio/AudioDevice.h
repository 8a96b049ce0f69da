#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/MixQueue.h"

namespace plat {

// SDL's audio output driving a Mixer from its callback: stereo 32-bit floats at the device's
// rate. The callback takes the queued commands and mixes; it never allocates or locks, and
// the main thread never waits for it. SDL_AUDIODRIVER chooses the driver ("disk" writes the
// mix to SDL_DISKAUDIOFILE, for tests).
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output and starts it; false with the reason when there is none.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return device_ != 0; }

    Mixer& mixer() { return mixer_; }        // configure before open(), then audio thread only
    MixQueue& queue() { return queue_; }     // the main thread's way in
    int rate() const { return mixer_.outputRate(); }
    // Output frames mixed so far (any thread).
    int64_t framesMixed() const { return mixed_.load(std::memory_order_relaxed); }

private:
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    Mixer mixer_;
    MixQueue queue_;
    std::atomic<int64_t> mixed_{0};
};

}  // namespace plat
