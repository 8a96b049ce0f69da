#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

// An invisible jump pad, one of a pair: the player standing on it and pushing the joystick
// within 30 degrees of the direction to the paired pad is sent across to it by navigation.
// Both pads then ignore the player for a second so the landing does not send it back.
class jump : public plat::Behaviour {
public:
    static constexpr float kTriggerRadius = 1.2f;  // units
    static constexpr float kMaxAngle = 30;         // degrees either side of the paired pad
    static constexpr float kCoolSeconds = 1;

    plat::Ref<plat::Transform> target;  // the paired pad, carrying its own jump
    float coolTime = 0;  // length of the current cool-down, seconds
    float runTime = 0;   // seconds spent in the current cool-down

    void onFirstFrame() override;
    void onFrame() override;
    void onContactStay(plat::Collider& other) override;
    // Starts a cool-down of `duration` seconds with the pad's trigger switched off.
    void SetCool(float duration);
    // Signed angle in degrees (-180 … 180) from `from` to `to` about the world's up, both
    // taken on the horizontal plane; its sign is that of (from × to).y.
    static float SignedAngle(glm::vec3 from, glm::vec3 to);
    static void reflect(plat::Reflector<jump>& r);

private:
    void setTrigger(bool on);

    bool _isCool = false;  // cooling down, trigger off
};
