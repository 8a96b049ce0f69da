#pragma once
#include <string>

#include "platform/anim/StateBehaviour.h"

// Counts the seconds of game time spent in its state into the float parameter `timerName`;
// leaving the state puts both back to 0, so every visit counts from 0.
class ResetTimer : public plat::StateBehaviour {
public:
    std::string timerName;

    void onStateFrame(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    void onLeaveState(plat::Animator& animator, const plat::AnimatorStateView& state) override;
    static void reflect(plat::Reflector<ResetTimer>& r);

private:
    float time = 0;  // seconds in the state so far
};
