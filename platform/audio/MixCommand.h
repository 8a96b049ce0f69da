#pragma once
#include <cstdint>

namespace plat {

// One instruction from the main thread to the mixer, copied through MixQueue.
struct MixCommand {
    enum class Kind : uint8_t {
        Play,       // clip once: gain, pan, pitch
        Music,      // cross-fade to clip (-1: to silence) over seconds
        SoundGain,  // gain on every sound effect
        MusicGain,  // gain on the music (0 mutes it), ramped over seconds
    };
    Kind kind = Kind::Play;
    int clip = -1;       // index into the mixer's clips
    float gain = 1;      // [0, 1]
    float pan = 0;       // -1 left .. +1 right
    float pitch = 1;     // playback speed [Limit: 0.25..4]
    float seconds = 0;   // fade time
};

}  // namespace plat
