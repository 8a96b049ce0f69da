#pragma once
#include <string>
#include <vector>

#include "platform/anim/StateBehaviour.h"

// Resets triggers when its state is entered (`clearAtEnter`) and when it is left
// (`cleatAtExit`), each list in order, so a trigger set too early cannot fire a stale
// transition later.
class FSMClearSignals : public plat::StateBehaviour {
public:
    std::vector<std::string> clearAtEnter;
    std::vector<std::string> cleatAtExit;

    void onEnterState(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    void onLeaveState(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    static void reflect(plat::Reflector<FSMClearSignals>& r);
};
