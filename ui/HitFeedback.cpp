#include "ui/HitFeedback.h"

#include "core/CharacterState.h"
#include "platform/audio/Sound.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

bool isHero(const CharacterState& c) {
    const JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    return player && player->state.get() == &c;
}

}  // namespace

void HitFeedback::Damaged(CharacterState& target, float amount, float hpBefore) {
    if (hpBefore <= 0) return;  // a body already down: no more sounds from it
    const bool hero = isHero(target);
    const bool died = target.Hp() <= 0;
    const glm::vec3 at = target.transform().position();
    if (hero) {
        plat::Sound::playAt(died ? "hero_death" : "hero_hurt", at);
    } else {
        plat::Sound::playAt("hit", at, 0.9f);
        if (died) plat::Sound::playAt("enemy_death", at);
    }
}

void HitFeedback::BossSkill(const plat::Transform& boss, std::string_view sound) {
    plat::Sound::playAt(sound, boss.position());
}

void HitFeedback::ExitOpened() { plat::Sound::play("exit_open"); }
