#pragma once
#include <cstdint>

namespace plat {

// The world's time. Game time is unscaled time × timeScale, and none at all while paused;
// the physics step is fixed.
struct Clock {
    float timeScale = 1;
    // A pause menu's hold on game time, apart from timeScale: whatever the game sets the
    // scale to while it is on (a skill card taken under the pause sets 1), no game time
    // passes, and taking it off leaves the scale as the game last set it.
    bool paused = false;
    float frameSeconds = 0;          // game time of this frame (0 at time scale 0)
    float unscaledFrameSeconds = 0;  // measured (window) or fixed (headless), capped
    double gameSeconds = 0;          // game time since start
    double unscaledSeconds = 0;
    uint64_t frameCount = 0;
    float physicsStepSeconds = 0.02f;  // [Limit: > 0]
    float maxFrameSeconds = 1.f / 3.f;
    double physicsAccumulator = 0;
    bool inPhysicsStep = false;  // frameTime() reads the physics step while true

    // The running world's clock (the world sets it for its lifetime; one world at a time).
    static Clock& current();
    static void setCurrent(Clock* clock);
};

}  // namespace plat
