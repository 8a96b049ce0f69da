#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string_view>

namespace plat {

// The game's way to be heard: sound effects by name, music by scene. Main thread only.
//
// Until start() nothing plays and every call returns at once (headless runs are silent
// unless asked). Requests of one frame are gathered and handed to the mixer at endFrame(),
// the loudest first and at most kMaxPerFrame of them (kMaxSamePerFrame of one sound), so a
// busy crowd plays a bounded number of hits. Volumes and the music switch follow
// UserSettings as they change.
class Sound {
public:
    static constexpr int kMaxPerFrame = 8;
    static constexpr int kMaxSamePerFrame = 3;
    static constexpr float kMusicFadeSeconds = 1.5f;  // cross-fade on a change of scene

    // Opens the audio output and loads assets/audio/sounds.json. False (logged) when there
    // is no audio output; the game then goes on silent and keeps no sound decoded, as after
    // stop().
    static bool start();
    static void stop();
    static bool running();

    // gain [0, 1]; pan -1 left .. +1 right; pitch: playback speed (1 as recorded).
    static void play(std::string_view name, float gain = 1, float pan = 0, float pitch = 1);
    // Panned by where the point is on screen (main camera); quieter when off screen.
    static void playAt(std::string_view name, const glm::vec3& world, float gain = 1, float pitch = 1);
    // Where a world point lands on screen (pixels, z > 0 in front), false without a view:
    // the renderer provides it at start-up (audio stands below the renderer and knows no
    // camera). Without one, playAt plays centred at full gain.
    using ScreenPointFn = bool (*)(const glm::vec3& world, glm::vec3& screen);
    static void setScreenPoint(ScreenPointFn fn);

    // Hands the frame's requests to the mixer and starts the scene's music when it differs.
    static void endFrame(std::string_view activeScene);

    // Output frames the audio device has mixed since start(), and its rate (0 before start):
    // the clock a headless run with sound keeps step with.
    static int64_t framesMixed();
    static int outputRate();

    // Sounds handed to the mixer since start(), and requests that lost their place in a
    // busy frame (tests, the log).
    static long sentCount();
    static long droppedCount();
    // Decoded samples kept for the mixer: none unless started with an output (tests).
    static size_t samplesHeld();
};

}  // namespace plat
