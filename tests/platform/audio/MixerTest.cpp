/*
 * Drives the mixer directly, without an audio device, and judges it by the samples it writes.
 * Tests add synthetic clips to the fixture's list, send commands through apply, then pull frames
 * with run and reduce them to peaks and steps with measure. Time passes only when frames are
 * mixed, so durations are exact frame counts: at 1000 frames a second, 0.5 seconds is 500 frames.
 * Voices, fades and limiter gain carry over from one run to the next, so the order of calls within
 * a test matters.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using plat::MixCommand;
using plat::Mixer;
using plat::SoundClip;

constexpr int kRate = 1000;  // small numbers: one output frame per clip sample at pitch 1

// A flat clip makes the output level equal to the gain applied: 16384 is half of full scale, so it
// plays at 0.5 times the gains.
SoundClip constant(int frames, int16_t value) {
    SoundClip c;
    c.rate = kRate;
    c.samples.assign(size_t(frames), value);
    return c;
}

// A sine of whole periods, so that it loops without a seam.
SoundClip sine(int frames, int periods, float amplitude) {
    SoundClip c;
    c.rate = kRate;
    c.loop = true;
    for (int i = 0; i < frames; ++i)
        c.samples.push_back(int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * periods * i / frames))));
    return c;
}

MixCommand play(int clip, float gain = 1, float pan = 0, float pitch = 1) {
    MixCommand c;
    c.kind = MixCommand::Kind::Play;
    c.clip = clip;
    c.gain = gain;
    c.pan = pan;
    c.pitch = pitch;
    return c;
}

// Clip -1 asks for silence; seconds is the length of the fade to the new state.
MixCommand music(int clip, float seconds) {
    MixCommand c;
    c.kind = MixCommand::Kind::Music;
    c.clip = clip;
    c.seconds = seconds;
    return c;
}

struct Levels {
    float peakLeft = 0, peakRight = 0, maxStep = 0;
};

// Samples are interleaved, left then right, so a frame is two floats. maxStep compares
// neighbouring left samples only, and starts at the second frame because the first has no
// predecessor; a click or seam shows up as a large step.
Levels measure(const std::vector<float>& out) {
    Levels l;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        l.peakLeft = std::max(l.peakLeft, std::fabs(out[i]));
        l.peakRight = std::max(l.peakRight, std::fabs(out[i + 1]));
        if (i >= 2) l.maxStep = std::max(l.maxStep, std::fabs(out[i] - out[i - 2]));
    }
    return l;
}

class MixerTest : public testing::Test {
protected:
    // The mixer is given the list's address, so clips a test adds later are found. The list is
    // declared before the mixer and therefore outlives it.
    MixerTest() : mixer(kRate) { mixer.setClips(&clips); }
    std::vector<float> run(int frames) {
        // The buffer starts at 99, far above any real level, so a sample the mixer fails to write
        // shows up as a huge peak.
        std::vector<float> out(size_t(frames) * 2, 99.f);
        mixer.mix(out.data(), frames);
        return out;
    }
    std::vector<SoundClip> clips;
    Mixer mixer;
};

TEST_F(MixerTest, SilentUntilSomethingPlaysAndAfterItEnds) {
    clips.push_back(constant(100, 16384));
    EXPECT_EQ(measure(run(50)).peakLeft, 0.f) << "every sample written, all silent";
    mixer.apply(play(0));
    EXPECT_GT(measure(run(50)).peakLeft, 0.3f);
    EXPECT_EQ(mixer.activeVoices(), 1);
    // 50 + 60 frames pass the clip's 100, so the voice must have ended.
    run(60);
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_EQ(measure(run(50)).peakRight, 0.f);
}

TEST_F(MixerTest, PanMovesTheSoundBetweenTheEars) {
    clips.push_back(constant(400, 16384));
    mixer.apply(play(0, 1, -1));
    Levels left = measure(run(100));
    EXPECT_GT(left.peakLeft, 0.4f);
    EXPECT_LT(left.peakRight, 0.001f);
    mixer.apply(play(0, 1, 0));
    // The first sound has 300 frames left and the second 400; both must be gone or they would add
    // to the centre measurement.
    run(400);  // both end
    mixer.apply(play(0, 1, 0));
    Levels centre = measure(run(100));
    EXPECT_NEAR(centre.peakLeft, centre.peakRight, 1e-4f);
    EXPECT_NEAR(centre.peakLeft, 0.5f * std::sqrt(0.5f), 0.01f) << "constant power";
}

TEST_F(MixerTest, PitchShortensTheSound) {
    clips.push_back(constant(200, 8000));
    mixer.apply(play(0, 1, 0, 2));
    // At 90 frames the sound has used 180 of its 200 samples; the next 20 frames carry it past the
    // end.
    run(90);
    EXPECT_EQ(mixer.activeVoices(), 1);
    run(20);
    EXPECT_EQ(mixer.activeVoices(), 0) << "200 samples at twice the speed last 100 frames";
}

TEST_F(MixerTest, VoicesAreBoundedAndTheQuietestGivesWay) {
    clips.push_back(constant(1000, 1000));
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.apply(play(0, 0.5f));
    EXPECT_EQ(mixer.activeVoices(), Mixer::kMaxVoices);
    mixer.apply(play(0, 0.2f));  // quieter than all: not played
    const float before = measure(run(10)).peakLeft;
    mixer.apply(play(0, 0.9f));  // louder: takes a voice
    EXPECT_EQ(mixer.activeVoices(), Mixer::kMaxVoices);
    EXPECT_GT(measure(run(10)).peakLeft, before);
}

TEST_F(MixerTest, NothingClipsEvenWithEveryVoiceAtFullScale) {
    clips.push_back(constant(3000, 32767));
    clips.push_back(sine(500, 5, 0.5f));
    mixer.apply(music(1, 0));
    // Pans cycle through -1, 0 and 1, so both channels are overloaded at once.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.apply(play(0, 1, (i % 3) - 1.f));
    const Levels l = measure(run(2000));
    EXPECT_LE(std::max(l.peakLeft, l.peakRight), Mixer::kCeiling);
    EXPECT_LT(mixer.limiterGain(), 0.2f);
    // The clips have 1000 frames left, so the remaining 2000 of these 3000 frames are there for
    // the gain to recover.
    for (int i = 0; i < 10; ++i) run(300);  // the voices end; the limiter lets go again
    EXPECT_GT(mixer.limiterGain(), 0.95f);
}

TEST_F(MixerTest, MusicLoopsWithoutASeam) {
    clips.push_back(sine(250, 5, 0.5f));  // 50 samples a period
    mixer.apply(music(0, 0));
    run(50);  // past the shortest fade-in
    const Levels l = measure(run(1000));  // four times round the loop
    EXPECT_GT(l.peakLeft, 0.45f);
    // The largest step of a 50-sample sine of 0.5 is 0.5 * 2pi / 50.
    EXPECT_LT(l.maxStep, 0.5f * 2 * float(M_PI) / 50 * 1.05f);
    EXPECT_EQ(mixer.musicClip(), 0);
}

TEST_F(MixerTest, ChangingTrackCrossFadesAndSilenceFadesOut) {
    clips.push_back(sine(100, 2, 0.5f));
    clips.push_back(sine(100, 4, 0.5f));
    mixer.apply(music(0, 0));
    mixer.apply(music(0, 1));  // the same track again: nothing changes
    run(100);
    mixer.apply(music(1, 0.5f));  // 500 frames
    EXPECT_EQ(mixer.musicClip(), 1);
    // Measures the first half of the 500-frame fade; the 300 frames after it finish the fade
    // before silence is requested.
    const Levels during = measure(run(250));
    EXPECT_GT(during.peakLeft, 0.2f) << "both tracks sound while they cross";
    run(300);
    mixer.apply(music(-1, 0.2f));
    EXPECT_EQ(mixer.musicClip(), -1);
    run(250);
    EXPECT_EQ(measure(run(100)).peakLeft, 0.f);
}

TEST_F(MixerTest, MusicGainMutesOnlyTheMusic) {
    clips.push_back(sine(100, 2, 0.5f));
    clips.push_back(constant(2000, 8000));
    mixer.apply(music(0, 0));
    MixCommand mute;
    mute.kind = MixCommand::Kind::MusicGain;
    mute.gain = 0;
    mute.seconds = 0.1f;
    mixer.apply(mute);
    // The mute ramps over 0.1 s, 100 frames, so the ramp is over before the exact zero is checked.
    run(200);
    EXPECT_EQ(measure(run(100)).peakLeft, 0.f) << "muted music is silent";
    mixer.apply(play(1));
    EXPECT_GT(measure(run(100)).peakLeft, 0.1f) << "sound effects still play";
    MixCommand quiet;
    quiet.kind = MixCommand::Kind::SoundGain;
    quiet.gain = 0;
    // The effect clip is only 100 frames into its 2000, so the silence that follows comes from the
    // gain and not from the clip ending. No ramp time is set, and the very next frames must
    // already be zero.
    mixer.apply(quiet);
    EXPECT_EQ(measure(run(100)).peakLeft, 0.f);
}

TEST_F(MixerTest, CommandsNamingNoClipAreIgnored) {
    clips.push_back(SoundClip{});  // a sound whose file failed to load
    mixer.apply(play(0));
    mixer.apply(play(7));
    mixer.apply(play(-1));
    // An unusable music index must leave the current track, here none, as it was.
    mixer.apply(music(5, 0));
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_EQ(mixer.musicClip(), -1);
    EXPECT_EQ(measure(run(100)).peakLeft, 0.f);
}

TEST_F(MixerTest, LongBuffersAreMixedInBlocks) {
    clips.push_back(constant(20000, 8000));
    mixer.apply(play(0));
    // Two full blocks plus 17 frames force a partial last block; the clip has to be longer than
    // the whole buffer for its last frame to be audible.
    const std::vector<float> out = run(Mixer::kMaxBlockFrames * 2 + 17);
    EXPECT_GT(std::fabs(out[out.size() - 2]), 0.1f) << "the last frame is mixed too";
}

}  // namespace
