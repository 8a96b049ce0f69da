/*
 * Forwards each call to the current Clock and keeps no state, so a clock must be set first.
 */
#include "platform/time/Time.h"

#include <algorithm>

#include "platform/core/Reflector.h"
#include "platform/time/Clock.h"

namespace plat {

static Clock& clock() { return Clock::current(); }

float Time::frameTime() {
    const Clock& c = clock();
    // Within a physics step the scale only switches time on or off: for a 0.02 step, scale 0.5
    // still gives 0.02 and scale 0 gives 0.
    return c.inPhysicsStep ? c.physicsStepSeconds * (c.timeScale > 0 ? 1.f : 0.f) : c.frameSeconds;
}
float Time::unscaledFrameTime() { return clock().unscaledFrameSeconds; }
float Time::physicsStep() { return clock().physicsStepSeconds; }
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float scale) { clock().timeScale = std::max(0.f, scale); }
bool Time::paused() { return clock().paused; }
void Time::setPaused(bool on) { clock().paused = on; }
double Time::time() { return clock().gameSeconds; }
double Time::unscaledTime() { return clock().unscaledSeconds; }
uint64_t Time::frameCount() { return clock().frameCount; }

}  // namespace plat
