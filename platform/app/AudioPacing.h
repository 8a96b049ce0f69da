#pragma once

namespace plat {

class World;

// Starts the game's sound for a run and hands each frame's sounds to the mixer at the end
// of the frame. With a fixed frame time (headless runs with --audio, for tests through SDL's
// disk driver) it also holds each frame back until the audio device has mixed up to that
// frame's time, so the audio written lines up with game time. Windowed runs are never held:
// there the frame never waits for audio. Stops the sound when it goes.
class AudioPacing {
public:
    AudioPacing(World& world, bool enabled, float fixedFrameSeconds);
    ~AudioPacing();
    AudioPacing(const AudioPacing&) = delete;
    AudioPacing& operator=(const AudioPacing&) = delete;

private:
    bool started_ = false;
};

}  // namespace plat
