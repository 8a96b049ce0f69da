#pragma once
#include "platform/core/Behaviour.h"
#include "platform/nav/NavAgent.h"

// The player character. (Being built up: the members other classes already use.)
class JoyStickDemoCharacterController : public plat::Behaviour {
public:
    plat::Ref<plat::NavAgent> nav;  // the navigation agent on the same object

    void onCreate() override;
    void onFirstFrame() override;
    static void reflect(plat::Reflector<JoyStickDemoCharacterController>& r);
};
