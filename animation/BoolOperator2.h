#pragma once
#include <string>

#include "platform/anim/StateBehaviour.h"

// Holds the bool parameter `boolName` at the negation of `status` from the entry into its
// state and while it runs.
class BoolOperator2 : public plat::StateBehaviour {
public:
    std::string boolName;
    bool status = false;

    void onEnterState(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    void onStateFrame(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    static void reflect(plat::Reflector<BoolOperator2>& r);
};
