/*
 * Writes the configured bool again on every state frame, so a value set elsewhere lasts only until
 * the next one; entering the state writes nothing by itself.
 */
#include "animation/BoolOperator1.h"

#include "platform/anim/Animator.h"

void BoolOperator1::onStateFrame(plat::Animator& animator, const plat::AnimatorStateView&) {
    animator.setBool(boolName, status);
    animator.resetTrigger("combo");
    animator.resetTrigger("roll");
}

void BoolOperator1::reflect(plat::Reflector<BoolOperator1>& r) {
    r.field("boolName", &BoolOperator1::boolName).field("status", &BoolOperator1::status);
}

static const bool registered = plat::registerStateBehaviour<BoolOperator1>("BoolOperator1");
