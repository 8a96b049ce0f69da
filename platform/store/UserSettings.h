#pragma once
#include "platform/core/Signal.h"

namespace plat {

// The player's own choices that a new game must not erase: music on/off, the two volumes,
// controller vibration and camera shake. They live in the platform's settings store
// (PlatformSettings, beside the window settings), never in the game's preference store that
// NewGame and the HUD wipe.
//
// Every read goes to the store and is range-checked there: a missing key, a value of the
// wrong kind or one out of range (a hand-edited file) reads as the default. Setters clamp
// volumes to [0, 1], write the store in memory and raise changed() when a value really
// changed; save() makes them durable (the store is also flushed at quit). Main thread only:
// the audio mixer gets its volumes copied over by the audio service, never from here.
class UserSettings {
public:
    static constexpr bool kDefaultMusicOn = true;
    static constexpr float kDefaultSoundVolume = 1.0f;  // [0, 1] gain on every sound effect
    static constexpr float kDefaultMusicVolume = 0.7f;  // [0, 1] gain on the music
    static constexpr bool kDefaultVibration = true;
    static constexpr bool kDefaultScreenShake = true;

    static bool musicOn();
    static float soundVolume();
    static float musicVolume();
    static bool vibration();
    static bool screenShake();

    static void setMusicOn(bool on);
    static void setSoundVolume(float volume);  // clamped to [0, 1]; NaN is ignored
    static void setMusicVolume(float volume);  // clamped to [0, 1]; NaN is ignored
    static void setVibration(bool on);
    static void setScreenShake(bool on);

    // Puts every setting back to its default (one changed() raise when any differed).
    static void resetToDefaults();
    // Flushes the platform settings store; false when nothing could be written (in-memory
    // runs such as headless ones, or a failed write, which is logged by the store).
    static bool save();

    // Raised after any setting changed value, once per setter call. Listeners read the new
    // values through the getters above.
    static Signal& changed();
};

}  // namespace plat
