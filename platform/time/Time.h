#pragma once
#include <cstdint>

namespace plat {

// Game time of the current world, as game code reads it.
class Time {
public:
    // Seconds of game time this frame (the physics step inside onPhysicsStep).
    static float frameTime();
    static float unscaledFrameTime();
    static float physicsStep();
    static float timeScale();
    static void setTimeScale(float scale);  // [Limit: >= 0]
    // A pause holds game time at 0 on top of the time scale (see Clock::paused).
    static bool paused();
    static void setPaused(bool on);
    static double time();                  // game seconds since start
    static double unscaledTime();
    static uint64_t frameCount();
};

}  // namespace plat
