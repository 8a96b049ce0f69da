/*
 * Adds each frame's time to a running total and publishes the sum, so the first state frame
 * already writes one frame's time.
 */
#include "animation/ResetTimer.h"

#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

void ResetTimer::onStateFrame(plat::Animator& animator, const plat::AnimatorStateView&) {
    time += plat::Time::frameTime();
    animator.setFloat(timerName, time);
}

void ResetTimer::onLeaveState(plat::Animator& animator, const plat::AnimatorStateView&) {
    time = 0;
    // Written here because no state frame follows to publish the zero.
    animator.setFloat(timerName, 0);
}

void ResetTimer::reflect(plat::Reflector<ResetTimer>& r) {
    r.field("timerName", &ResetTimer::timerName).field("time", &ResetTimer::time);
}

static const bool registered = plat::registerStateBehaviour<ResetTimer>("ResetTimer");
