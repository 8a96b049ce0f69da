/*
 * Writes the inverted flag on entry as well as on state frames, so the parameter does not wait for
 * the first frame callback; a status of false writes true.
 */
#include "animation/BoolOperator2.h"

#include "platform/anim/Animator.h"

void BoolOperator2::onEnterState(plat::Animator& animator, const plat::AnimatorStateView&) {
    animator.setBool(boolName, !status);
}

void BoolOperator2::onStateFrame(plat::Animator& animator, const plat::AnimatorStateView&) {
    animator.setBool(boolName, !status);
}

void BoolOperator2::reflect(plat::Reflector<BoolOperator2>& r) {
    r.field("boolName", &BoolOperator2::boolName).field("status", &BoolOperator2::status);
}

static const bool registered = plat::registerStateBehaviour<BoolOperator2>("BoolOperator2");
