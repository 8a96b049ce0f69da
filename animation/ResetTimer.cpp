#include "animation/ResetTimer.h"

#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

void ResetTimer::onStateUpdate(plat::Animator& animator, const plat::AnimatorStateInfo&) {
    time += plat::Time::frameTime();
    animator.setFloat(timerName, time);
}

void ResetTimer::onStateExit(plat::Animator& animator, const plat::AnimatorStateInfo&) {
    time = 0;
    animator.setFloat(timerName, 0);
}

void ResetTimer::reflect(plat::Reflector<ResetTimer>& r) {
    r.field("timerName", &ResetTimer::timerName).field("time", &ResetTimer::time);
}

static const bool registered = plat::registerStateBehaviour<ResetTimer>("ResetTimer");
