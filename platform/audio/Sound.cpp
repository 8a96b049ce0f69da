/*
 * Gathers the sounds the game asks for during a frame and sends the loudest to the audio device
 * when the frame ends, along with any change of music. Requests wait in a fixed array in one
 * shared state; endFrame sorts them, applies the per-frame limits and pushes commands into the
 * device's queue. The state has no lock and the queue takes a single writer, so calls belong on
 * one thread. Without a device, requests are ignored.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundBank.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/UserSettings.h"

namespace plat {
namespace {

constexpr int kPendingSlots = 32;          // requests kept per frame, the loudest
constexpr float kOffScreenGain = 0.5f;     // a sound from outside the view
constexpr float kMaxPan = 0.8f;            // never wholly in one ear
constexpr float kSettingFadeSeconds = 0.3f;

struct Pending {
    int clip = -1;
    float gain = 0, pan = 0, pitch = 1;
};

struct State {
    std::unique_ptr<AudioDevice> device;
    SoundBank bank;
    std::array<Pending, kPendingSlots> pending{};
    int pendingCount = 0;
    int music = -2;  // clip of the music asked for last; -2: none asked yet
    long sent = 0, dropped = 0;
    bool listening = false;
};

State& state() {
    static State s;
    return s;
}

// Runs at start and on every settings change. Music switched off is sent as gain 0 rather than as
// a stop, so the track keeps advancing silently and fades back in further along.
void pushGains() {
    State& s = state();
    if (!s.device) return;
    MixCommand c;
    c.kind = MixCommand::Kind::SoundGain;
    c.gain = UserSettings::soundVolume();
    s.device->queue().push(c);
    c.kind = MixCommand::Kind::MusicGain;
    c.gain = UserSettings::musicOn() ? UserSettings::musicVolume() : 0.f;
    c.seconds = kSettingFadeSeconds;
    s.device->queue().push(c);
}

}  // namespace

bool Sound::start() {
    State& s = state();
    if (s.device) return true;
    s.bank.load();
    auto device = std::make_unique<AudioDevice>();
    // The mixer keeps a pointer to the bank's clips, so they are loaded before the device opens
    // and must stay unchanged until it is gone.
    device->mixer().setClips(&s.bank.clips());
    std::string error;
    if (!device->open(error)) {
        Log::warn("No audio output (" + error + "); the game plays silent");
        s.bank = SoundBank();  // a silent game holds no decoded sound (3.5 MB of it)
        return false;
    }
    s.device = std::move(device);
    // A new mixer plays nothing yet; forgetting the last music makes the next endFrame send it
    // again.
    s.music = -2;
    s.pendingCount = 0;
    // The listener outlives stop(), so a restart must not add it twice; with no device pushGains
    // returns at once.
    if (!s.listening) {
        UserSettings::changed().addListener(pushGains);
        s.listening = true;
    }
    pushGains();
    Log::info("Audio: " + std::to_string(s.bank.clips().size()) + " sounds at " +
              std::to_string(s.device->rate()) + " Hz");
    return true;
}

void Sound::stop() {
    State& s = state();
    s.device.reset();  // the mixer's thread is gone: the clips can go
    s.bank = SoundBank();
    s.pendingCount = 0;
}

bool Sound::running() { return state().device != nullptr; }

void Sound::play(std::string_view name, float gain, float pan, float pitch) {
    State& s = state();
    if (!s.device || !(gain > 0)) return;
    const int clip = s.bank.find(name);
    if (clip < 0) return;
    Pending p{clip, std::min(gain, 1.f), pan, pitch};
    if (s.pendingCount < kPendingSlots) {
        s.pending[size_t(s.pendingCount++)] = p;
        return;
    }
    // Full: the quietest request of the frame gives way to a louder one.
    auto quietest = std::min_element(s.pending.begin(), s.pending.end(),
                                     [](const Pending& a, const Pending& b) { return a.gain < b.gain; });
    // One request is lost either way, the stored one or the new one. On equal gain the earlier
    // stays.
    ++s.dropped;
    if (quietest->gain < p.gain) *quietest = p;
}

namespace {
Sound::ScreenPointFn& screenPoint() {
    static Sound::ScreenPointFn fn = nullptr;
    return fn;
}
}  // namespace

void Sound::setScreenPoint(ScreenPointFn fn) { screenPoint() = fn; }

void Sound::playAt(std::string_view name, const glm::vec3& world, float gain, float pitch) {
    if (!state().device) return;
    float pan = 0;
    glm::vec3 p;
    // With no projection set, or when it fails, the sound plays centred at its full gain.
    if (screenPoint() && screenPoint()(world, p)) {
        const float w = float(Application::screenWidth()), h = float(Application::screenHeight());
        // On a screen 540 wide, x = 405 gives 0.5, scaled to a pan of 0.4; the edges reach 0.8.
        pan = std::clamp((p.x / w) * 2 - 1, -1.f, 1.f) * kMaxPan;
        if (p.z <= 0 || p.x < 0 || p.x > w || p.y < 0 || p.y > h) gain *= kOffScreenGain;
    }
    play(name, gain, pan, pitch);
}

void Sound::endFrame(std::string_view activeScene) {
    State& s = state();
    if (!s.device) return;
    MixQueue& q = s.device->queue();
    const int music = s.bank.musicFor(activeScene);
    if (music != s.music) {
        MixCommand c;
        c.kind = MixCommand::Kind::Music;
        c.clip = music;
        c.seconds = s.music == -2 ? 0.5f : kMusicFadeSeconds;
        // The new music is noted only once queued, so a full queue means another try next frame.
        if (q.push(c)) s.music = music;
    }
    auto begin = s.pending.begin(), end = begin + s.pendingCount;
    // Loudest first, so the limits below cut the quietest requests.
    std::sort(begin, end, [](const Pending& a, const Pending& b) { return a.gain > b.gain; });
    int sent = 0;
    for (auto it = begin; it != end; ++it) {
        // Counts the louder requests of the same clip that were not cut. If the limit were 2,
        // gains 0.9, 0.7 and 0.5 of one clip would send the first two.
        const int same = int(std::count_if(begin, it, [&](const Pending& p) { return p.clip == it->clip; }));
        if (sent >= kMaxPerFrame || same >= kMaxSamePerFrame) {
            ++s.dropped;
            it->clip = -1;  // not counted against later requests of its sound
            continue;
        }
        MixCommand c;
        c.kind = MixCommand::Kind::Play;
        c.clip = it->clip;
        c.gain = it->gain;
        c.pan = it->pan;
        c.pitch = it->pitch;
        // A request that finds the queue full is lost, not kept for the next frame, where it would
        // sound late.
        if (q.push(c)) {
            ++sent;
            ++s.sent;
        } else {
            ++s.dropped;
        }
    }
    s.pendingCount = 0;
}

// The count belongs to the device, so it starts from 0 again after a restart.
int64_t Sound::framesMixed() { return state().device ? state().device->framesMixed() : 0; }
int Sound::outputRate() { return state().device ? state().device->rate() : 0; }

size_t Sound::samplesHeld() {
    size_t n = 0;
    for (const SoundClip& c : state().bank.clips()) n += c.samples.size();
    return n;
}

// Both totals cover play requests only and carry on across stop() and start().
long Sound::sentCount() { return state().sent; }
long Sound::droppedCount() { return state().dropped; }

}  // namespace plat
