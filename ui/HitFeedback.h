#pragma once
#include <string_view>

class CharacterState;
namespace plat {
class Transform;
}

// What the player hears and sees when something lands: the hit or hurt sound, the death
// sounds, a boss's skill. Presentation only: nothing here changes a number of the game.
class HitFeedback {
public:
    // After `target` took `amount` (> 0) of damage, its health having been hpBefore.
    static void Damaged(CharacterState& target, float amount, float hpBefore);
    // A boss begins a skill: its sound from where it stands.
    static void BossSkill(const plat::Transform& boss, std::string_view sound);
    // The level's last enemy is gone and the exit opens.
    static void ExitOpened();
};
