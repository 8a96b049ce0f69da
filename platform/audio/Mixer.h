#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/MixCommand.h"
#include "platform/audio/SoundClip.h"

namespace plat {

// Mixes sound effects and music into interleaved stereo floats. Runs on the audio thread;
// mix() and apply() never allocate, lock or wait. The clips are set before the first mix and
// never change while it runs.
//
// Sound effects play on at most kMaxVoices voices: a new sound on a full mixer takes the
// voice of the quietest one still playing when it is louder, else it is not played. Music
// plays on two slots so that a change of track cross-fades. A limiter after the sum keeps
// every output sample within +-kCeiling, so the mix never clips.
class Mixer {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kMaxBlockFrames = 4096;  // frames per internal block; mix() loops
    static constexpr float kCeiling = 0.89f;      // peak output level (-1 dBFS)

    explicit Mixer(int outputRate = 44100);

    // The clips commands refer to by index. Not owned; must outlive the mixer's use.
    void setClips(const std::vector<SoundClip>* clips) { clips_ = clips; }
    int outputRate() const { return rate_; }
    // Before the first mix only.
    void setOutputRate(int rate) { rate_ = rate > 0 ? rate : 44100; }

    void apply(const MixCommand& c);
    // Writes frames * 2 floats (left, right) to out.
    void mix(float* out, int frames);

    int activeVoices() const;
    int musicClip() const;            // clip of the track fading in or playing, -1 for none
    float limiterGain() const { return limiter_; }

private:
    struct Voice {
        const SoundClip* clip = nullptr;  // null: free
        double pos = 0;                   // in the clip's samples
        double step = 1;                  // clip samples per output frame
        float left = 0, right = 0;        // gains after pan
        float gain = 0;                   // before pan, to choose a voice to steal
    };
    struct Track {
        int clip = -1;
        double pos = 0;
        double step = 1;
        float level = 0;      // current fade level 0..1
        float levelStep = 0;  // per output frame; negative fades out
    };

    void play(const MixCommand& c);
    void music(const MixCommand& c);
    void mixBlock(float* out, int frames);
    void mixVoice(Voice& v, int frames);
    void mixTrack(Track& t, int frames, float gainFrom, float gainTo);
    const SoundClip* clip(int index) const;

    int rate_;
    const std::vector<SoundClip>* clips_ = nullptr;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<Track, 2> tracks_{};  // [current] fades in or plays, the other fades out
    int current_ = 0;
    float soundGain_ = 1;
    float musicGain_ = 1, musicGainTarget_ = 1, musicGainStep_ = 0;
    float limiter_ = 1;  // gain the limiter applies now
    std::array<float, kMaxBlockFrames * 2> sum_{};
};

}  // namespace plat
