#pragma once

namespace plat {

class World;

// Starts the game's sound for a run and hands each frame's sounds to the mixer at the end
// of the frame. With a fixed frame time (headless runs with sound, for tests through SDL's
// disk driver) it also holds each frame back until its time has come on the wall clock, so
// the audio written lines up with game time; windowed runs are never held. Stops the sound
// when it goes.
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
