/*
 * Runs a Mixer from SDL's audio callback. Once the device plays, commands reach the mixer only
 * through the queue, which the callback empties before it mixes, and a count of mixed frames comes
 * back through an atomic. A nonzero device id stands for both an open device and one held
 * reference on SDL's audio subsystem.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {
constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency at 44.1 kHz
}  // namespace

bool AudioDevice::open(std::string& error) {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes, except the rate, which the mixer follows.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = SDL_GetError();
        // device_ is still 0 here, so close() would skip this release.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused, so the callback cannot run before the unpause below and the rate
    // is set in time.
    mixer_.setOutputRate(have.freq);
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioDevice::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* userdata, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(userdata);
    MixCommand c;
    while (self->queue_.pop(c)) self->mixer_.apply(c);
    // A stereo float frame takes 8 bytes: 8192 bytes are 1024 frames.
    const int frames = bytes / int(2 * sizeof(float));
    self->mixer_.mix(reinterpret_cast<float*>(stream), frames);
    self->mixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace plat
