/*
 * Walks one list of trigger names on entry and the other on leaving, resetting them one by one.
 * The lists are independent: a name may stand in both, and an empty list resets nothing.
 */
#include "animation/FSMClearSignals.h"

#include "platform/anim/Animator.h"

void FSMClearSignals::onEnterState(plat::Animator& animator, const plat::AnimatorStateView&) {
    for (const std::string& trigger : clearAtEnter) animator.resetTrigger(trigger);
}

void FSMClearSignals::onLeaveState(plat::Animator& animator, const plat::AnimatorStateView&) {
    for (const std::string& trigger : cleatAtExit) animator.resetTrigger(trigger);
}

void FSMClearSignals::reflect(plat::Reflector<FSMClearSignals>& r) {
    r.field("clearAtEnter", &FSMClearSignals::clearAtEnter).field("cleatAtExit", &FSMClearSignals::cleatAtExit);
}

static const bool registered = plat::registerStateBehaviour<FSMClearSignals>("FSMClearSignals");
