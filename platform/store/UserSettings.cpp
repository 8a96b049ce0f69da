/*
 * Keeps the user's sound, vibration and screen shake choices as integers in PlatformSettings, with
 * no copy of its own, so every getter reads the store. Setters write to the store in memory and
 * then raise changed() if the effective value moved; save() is the separate step that flushes to
 * disk.
 */
#include "platform/store/UserSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/store/PlatformSettings.h"

namespace plat {
namespace {
// These strings are the saved format: changing one makes the stored value unreachable, and the
// setting reads as its default.
constexpr const char* kMusicOn = "platform.user.musicOn";
constexpr const char* kSoundVolume = "platform.user.soundVolume";  // thousandths
constexpr const char* kMusicVolume = "platform.user.musicVolume";  // thousandths
constexpr const char* kVibration = "platform.user.vibration";
constexpr const char* kScreenShake = "platform.user.screenShake";

// The store holds integers: volumes as thousandths of full gain, flags as 0 or 1. Anything
// else reads as the default.
constexpr int kVolumeSteps = 1000;

bool readFlag(const char* key, bool fallback) {
    const int v = PlatformSettings::getInt(key, fallback ? 1 : 0);
    // A missing key already came back as the fallback; this also catches a stored number such as
    // 2.
    return v == 0 || v == 1 ? v == 1 : fallback;
}

float readVolume(const char* key, float fallback) {
    const int fallbackSteps = static_cast<int>(std::lround(fallback * kVolumeSteps));
    const int v = PlatformSettings::getInt(key, fallbackSteps);
    // 750 reads as 0.75, while -1 or 1001 gives the fallback.
    return v >= 0 && v <= kVolumeSteps ? static_cast<float>(v) / kVolumeSteps : fallback;
}

void writeFlag(const char* key, bool current, bool on) {
    PlatformSettings::setInt(key, on ? 1 : 0);
    // current was read by the caller before the write. The signal comes after it, so a listener
    // that calls the getter sees the new value.
    if (current != on) UserSettings::changed().invoke();
}

void writeVolume(const char* key, float current, float volume) {
    // std::clamp would let NaN through and std::lround has no defined result for it, so the stored
    // volume is kept.
    if (std::isnan(volume)) return;
    const int steps = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kVolumeSteps));
    PlatformSettings::setInt(key, steps);
    // Compares in whole steps: going from 0.75 to 0.7504 stores 750 again and raises nothing.
    if (std::lround(current * kVolumeSteps) != steps) UserSettings::changed().invoke();
}
}  // namespace

bool UserSettings::musicOn() { return readFlag(kMusicOn, kDefaultMusicOn); }
float UserSettings::soundVolume() { return readVolume(kSoundVolume, kDefaultSoundVolume); }
float UserSettings::musicVolume() { return readVolume(kMusicVolume, kDefaultMusicVolume); }
bool UserSettings::vibration() { return readFlag(kVibration, kDefaultVibration); }
bool UserSettings::screenShake() { return readFlag(kScreenShake, kDefaultScreenShake); }

void UserSettings::setMusicOn(bool on) { writeFlag(kMusicOn, musicOn(), on); }
void UserSettings::setSoundVolume(float v) { writeVolume(kSoundVolume, soundVolume(), v); }
void UserSettings::setMusicVolume(float v) { writeVolume(kMusicVolume, musicVolume(), v); }
void UserSettings::setVibration(bool on) { writeFlag(kVibration, vibration(), on); }
void UserSettings::setScreenShake(bool on) { writeFlag(kScreenShake, screenShake(), on); }

void UserSettings::resetToDefaults() {
    // Must be worked out before the writes below, which would make every comparison equal. It also
    // lets one signal stand for all five settings.
    const bool differed = musicOn() != kDefaultMusicOn || soundVolume() != kDefaultSoundVolume ||
                          musicVolume() != kDefaultMusicVolume ||
                          vibration() != kDefaultVibration || screenShake() != kDefaultScreenShake;
    PlatformSettings::setInt(kMusicOn, kDefaultMusicOn ? 1 : 0);
    PlatformSettings::setInt(kSoundVolume, static_cast<int>(std::lround(kDefaultSoundVolume * kVolumeSteps)));
    PlatformSettings::setInt(kMusicVolume, static_cast<int>(std::lround(kDefaultMusicVolume * kVolumeSteps)));
    PlatformSettings::setInt(kVibration, kDefaultVibration ? 1 : 0);
    PlatformSettings::setInt(kScreenShake, kDefaultScreenShake ? 1 : 0);
    if (differed) changed().invoke();
}

// False means the changes are not on disk; they still apply in memory.
bool UserSettings::save() { return PlatformSettings::flush(); }

// Created on first use and shared by all callers, so listeners and setters meet on the same
// object.
Signal& UserSettings::changed() {
    static Signal signal;
    return signal;
}

}  // namespace plat
