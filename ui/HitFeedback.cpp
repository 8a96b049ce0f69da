/*
 * Turns game events into sounds and FeedbackOverlay effects. Damaged() hangs on the CharacterState
 * damage event through the static initialiser at the end; the other entry points are plain static
 * calls that pass their event on.
 */
#include "ui/HitFeedback.h"

#include "core/CharacterState.h"
#include "platform/audio/Sound.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/FeedbackOverlay.h"

namespace {

bool isHero(const CharacterState& c) {
    // Compares addresses: only the component that the registered player's `state` points at is the
    // hero. With no registered player, every target gets the enemy feedback.
    const JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    return player && player->state.get() == &c;
}

}  // namespace

void HitFeedback::Damaged(CharacterState& target, float amount, float hpBefore) {
    if (hpBefore <= 0) return;  // a body already down: no more sounds from it
    const bool hero = isHero(target);
    // Health is read after the hit: hpBefore 5 with Hp() now 0 is the killing hit.
    const bool died = target.Hp() <= 0;
    const glm::vec3 at = target.transform().position();
    FeedbackOverlay& overlay = FeedbackOverlay::Get();
    overlay.ShowDamage(at, amount, hero);
    if (hero) {
        plat::Sound::playAt(died ? "hero_death" : "hero_hurt", at);
        // A fatal hit starts at 1.5 * 0.12 = 0.18 world units of shake.
        overlay.Shake(died ? 1.5f : 1.f);
    } else {
        plat::Sound::playAt("hit", at, 0.9f);
        if (died) plat::Sound::playAt("enemy_death", at);
        overlay.Flash(target.sceneObject());
    }
}

void HitFeedback::BossSkill(const plat::Transform& boss, std::string_view sound) {
    plat::Sound::playAt(sound, boss.position());
    FeedbackOverlay::Get().Shake(1.3f);
}

void HitFeedback::RangedAttack(const plat::SceneObject& attacker) { FeedbackOverlay::Get().RangedAttack(attacker); }

void HitFeedback::ExitOpened(const std::vector<const plat::SceneObject*>& exits) {
    plat::Sound::play("exit_open");
    FeedbackOverlay::Get().ExitOpened(exits);
}

// Every hit that takes health, from the stats' own event.
static const bool registered = [] {
    CharacterState::Damaged().addListener(&HitFeedback::Damaged);
    return true;
}();
