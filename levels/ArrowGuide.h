#pragma once
#include <vector>

#include "core/CharacterState.h"
#include "levels/Transpoint.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

// The arrow carried with the player that turns, on the ground plane, towards where to go
// next: the nearest living enemy while any is left, then the level's exit (the final exit
// of the last level too, or nothing would guide the player there). It stays idle
// (nothing shown) until it has come within 2 units of the exit or every enemy is dead, and
// never goes back to idle.
class ArrowGuide : public plat::Behaviour {
public:
    static constexpr float kOpenDistance = 2;    // horizontal distance to the exit, units
    static constexpr float kHideDistance = 2;    // the arrow hides this close to its target
    static constexpr float kTurnRate = 10;       // fraction of the turn per second
    static constexpr float kFarthestTarget = 1000;

    plat::Ref<plat::Transform> arrowTran;  // the arrow model; editor-set

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<ArrowGuide>& r);

private:
    void MoveToTranspoint();
    void AutoFindTarget();
    plat::Transform* GetNaerTarget();
    void dropDeadEntries();
    void showArrow(bool on);

    std::vector<plat::Ref<CharacterState>> _allCharacterStates;
    plat::Ref<plat::Behaviour> _transpoint;  // the scene's exit: a Transpoint, or the final TranspointOne
    bool _isOpen = false;
    plat::Ref<plat::Transform> Target;
    plat::Ref<CharacterState> _state;  // the last dead entry dropped
    bool _isFindingTarget = false;     // Target is an enemy: pick another when it dies
    plat::Ref<CharacterState> _nearCharea;
};
