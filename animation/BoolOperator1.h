#pragma once
#include <string>

#include "platform/anim/StateBehaviour.h"

// Holds the bool parameter `boolName` at `status` while its state runs, and keeps the
// triggers "combo" and "roll" cleared meanwhile.
class BoolOperator1 : public plat::StateBehaviour {
public:
    std::string boolName;
    bool status = false;

    void onStateFrame(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    static void reflect(plat::Reflector<BoolOperator1>& r);
};
