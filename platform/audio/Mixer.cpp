#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {
constexpr float kPi = 3.14159265f;
// The limiter's recovery: after a loud passage its gain climbs back towards 1 with this time
// constant, so a burst ducks the mix briefly without pumping.
constexpr float kLimiterReleaseSeconds = 0.15f;
// Fades shorter than this are clicks; a zero-time change still ramps over it.
constexpr float kMinFadeSeconds = 0.01f;
}  // namespace

Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) {}

const SoundClip* Mixer::clip(int index) const {
    if (!clips_ || index < 0 || index >= int(clips_->size())) return nullptr;
    const SoundClip& c = (*clips_)[size_t(index)];
    return c.frames() > 1 && c.rate > 0 ? &c : nullptr;
}

void Mixer::apply(const MixCommand& c) {
    switch (c.kind) {
        case MixCommand::Kind::Play: play(c); break;
        case MixCommand::Kind::Music: music(c); break;
        case MixCommand::Kind::SoundGain: soundGain_ = std::clamp(c.gain, 0.f, 1.f); break;
        case MixCommand::Kind::MusicGain: {
            musicGainTarget_ = std::clamp(c.gain, 0.f, 1.f);
            const float frames = std::max(c.seconds, kMinFadeSeconds) * float(rate_);
            musicGainStep_ = (musicGainTarget_ - musicGain_) / frames;
            break;
        }
    }
}

void Mixer::play(const MixCommand& c) {
    const SoundClip* s = clip(c.clip);
    if (!s || !(c.gain > 0)) return;
    Voice* target = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            target = &v;
            break;
        }
        if (!target || v.gain < target->gain) target = &v;
    }
    if (target->clip && target->gain >= c.gain) return;  // every voice is busy and louder
    const float gain = std::min(c.gain, 1.f);
    const float angle = (std::clamp(c.pan, -1.f, 1.f) + 1) * kPi / 4;  // constant power
    target->clip = s;
    target->pos = 0;
    target->step = double(s->rate) / rate_ * std::clamp(c.pitch, 0.25f, 4.f);
    target->left = gain * std::cos(angle);
    target->right = gain * std::sin(angle);
    target->gain = gain;
}

void Mixer::music(const MixCommand& c) {
    const SoundClip* s = clip(c.clip);
    Track& cur = tracks_[size_t(current_)];
    const int wanted = s ? c.clip : -1;
    if (cur.clip == wanted && cur.levelStep >= 0) return;  // already playing or fading in
    const float frames = std::max(c.seconds, kMinFadeSeconds) * float(rate_);
    if (cur.clip >= 0) cur.levelStep = -1.f / frames;
    if (!s) return;
    current_ = 1 - current_;
    Track& next = tracks_[size_t(current_)];
    next.clip = c.clip;
    next.pos = 0;
    next.step = double(s->rate) / rate_;
    next.level = 0;
    next.levelStep = 1.f / frames;
}

void Mixer::mix(float* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kMaxBlockFrames);
        mixBlock(out, n);
        out += n * 2;
        frames -= n;
    }
}

void Mixer::mixBlock(float* out, int frames) {
    std::fill(sum_.begin(), sum_.begin() + frames * 2, 0.f);
    for (Voice& v : voices_)
        if (v.clip) mixVoice(v, frames);
    // The music gain ramps linearly across the block towards its target.
    const float gainFrom = musicGain_;
    musicGain_ += musicGainStep_ * float(frames);
    if ((musicGainStep_ >= 0 && musicGain_ >= musicGainTarget_) ||
        (musicGainStep_ <= 0 && musicGain_ <= musicGainTarget_)) {
        musicGain_ = musicGainTarget_;
        musicGainStep_ = 0;
    }
    for (Track& t : tracks_)
        if (t.clip >= 0) mixTrack(t, frames, gainFrom, musicGain_);

    // The limiter: the block's peak decides the gain at once when it would pass the ceiling;
    // otherwise the gain recovers slowly, so loud bursts duck without distortion.
    float peak = 0;
    for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(sum_[size_t(i)]));
    limiter_ += (1 - limiter_) * (1 - std::exp(-float(frames) / (kLimiterReleaseSeconds * float(rate_))));
    if (peak * limiter_ > kCeiling) limiter_ = kCeiling / peak;
    for (int i = 0; i < frames * 2; ++i) out[i] = sum_[size_t(i)] * limiter_;
}

void Mixer::mixVoice(Voice& v, int frames) {
    const int16_t* data = v.clip->samples.data();
    const double last = double(v.clip->frames() - 1);
    const float l = v.left * soundGain_ / 32768.f, r = v.right * soundGain_ / 32768.f;
    float* o = sum_.data();
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= last) {
            v.clip = nullptr;
            return;
        }
        const size_t k = size_t(v.pos);
        const float frac = float(v.pos - double(k));
        const float s = float(data[k]) + (float(data[k + 1]) - float(data[k])) * frac;
        o[i * 2] += s * l;
        o[i * 2 + 1] += s * r;
        v.pos += v.step;
    }
}

void Mixer::mixTrack(Track& t, int frames, float gainFrom, float gainTo) {
    const SoundClip* s = clip(t.clip);
    if (!s) {
        t.clip = -1;
        return;
    }
    const int16_t* data = s->samples.data();
    const size_t count = s->frames();
    const double length = double(count);
    float* o = sum_.data();
    for (int i = 0; i < frames; ++i) {
        t.level = std::clamp(t.level + t.levelStep, 0.f, 1.f);
        const float gain = gainFrom + (gainTo - gainFrom) * (float(i) / float(frames));
        if (t.level <= 0 && t.levelStep < 0) {
            t.clip = -1;
            return;
        }
        // A loop reads its first sample after its last one, so the seam is as smooth as
        // the file itself.
        const size_t k = size_t(t.pos);
        const size_t k1 = k + 1 < count ? k + 1 : 0;
        const float frac = float(t.pos - double(k));
        const float v = (float(data[k]) + (float(data[k1]) - float(data[k])) * frac) *
                        (t.level * gain / 32768.f);
        o[i * 2] += v;
        o[i * 2 + 1] += v;
        t.pos += t.step;
        if (t.pos >= length) t.pos -= length;
    }
}

int Mixer::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.clip ? 1 : 0;
    return n;
}

int Mixer::musicClip() const {
    const Track& t = tracks_[size_t(current_)];
    return t.levelStep >= 0 ? t.clip : -1;
}

}  // namespace plat
