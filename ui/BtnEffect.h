#pragma once
#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

// Makes a UI object pulse: its scale grows by i on every axis over 1 s and back, endlessly.
// Disabling pauses the pulse; enabling again resumes it where it stopped.
class BtnEffect : public plat::Behaviour {
public:
    static constexpr float kPulseSeconds = 1;  // one way, game time

    float i = 0.2f;  // added to each scale axis at the pulse's peak

    void onFirstFrame() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(plat::Reflector<BtnEffect>& r);

private:
    plat::Tween tweener;  // the running pulse; none until the first frame
};
