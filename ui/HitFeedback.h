#pragma once
#include <string_view>
#include <vector>

class CharacterState;
namespace plat {
class SceneObject;
class Transform;
}

// What the player hears and sees when something lands: the hit or hurt sound and the death
// sounds, damage numbers, flashes and shakes (FeedbackOverlay), a boss's skill, a ranged
// attacker's marker, the exit opening. Presentation only: nothing here changes a number of the game.
class HitFeedback {
public:
    // After `target` took `amount` (> 0) of damage, its health having been hpBefore.
    static void Damaged(CharacterState& target, float amount, float hpBefore);
    // A boss begins a skill: its sound from where it stands.
    static void BossSkill(const plat::Transform& boss, std::string_view sound);
    // A ranged enemy shoots or casts: a marker at the screen's edge while it is out of view.
    static void RangedAttack(const plat::SceneObject& attacker);
    // The level's last enemy is gone and the exits (the level flow names them) open.
    static void ExitOpened(const std::vector<const plat::SceneObject*>& exits);
};
