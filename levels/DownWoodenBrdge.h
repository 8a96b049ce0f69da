#pragma once
#include <vector>

#include "core/CharacterState.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "platform/core/Transform.h"

// A raised wooden bridge held up by the enemies on its watch list. When the last of them
// is dead the lever turns, the bridge swings down, and every navigation agent may use area
// 3 (the bridge's walkable surface) as well as areas 0 to 2.
class DownWoodenBrdge : public plat::Behaviour {
public:
    static constexpr float kLeverSeconds = 0.4f;
    static constexpr float kSwingSeconds = 0.5f;

    plat::Signal OnOpenEvent;                 // raised once the bridge is down
    plat::Ref<plat::Transform> targetTran;    // where the lowered bridge points
    plat::Ref<plat::Transform> birdgeTran;    // the swinging part
    plat::Ref<plat::Transform> opreateTran;   // the lever, turned first
    std::vector<plat::Ref<CharacterState>> list;  // the enemies holding the bridge up
    int targetMask = 15;  // areas 0..3, every agent's mask once the bridge is down
    int cullMask = 7;     // areas 0..2, every agent's mask at the start

    void onFirstFrame() override;
    void onFrame() override;
    // The lowering sequence: lever, then bridge, then the event and the agents' masks.
    // Also on the debug key I.
    void OpenBridge();
    static void reflect(plat::Reflector<DownWoodenBrdge>& r);

private:
    static void setEveryAgentMask(int mask);

    bool _isOpen = false;  // the list has emptied: watching stopped
    plat::Ref<CharacterState> _state;  // the last enemy taken off the list
};
