/*
 * Keeps one character's stats in its own copy of a shared template, applies hits and experience to
 * that copy, and runs its timers each frame. MakeWorkingRecord has to run before hits or
 * experience have any effect. Experience reaching the threshold leads from setExp to LevelUp, and
 * from there, after a delay, to LVUP. Results go out through static signals that all characters
 * share.
 */
#include "core/CharacterState.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"

namespace {

// Every copy of one template gets this name, in every run: the template's name followed by
// "(Copy)" ("Player" -> "Player(Copy)"). The player's record is saved under it.
constexpr const char* kWorkingSuffix = "(Copy)";

}  // namespace

void CharacterState::MakeWorkingRecord() {
    if (!characterStateSo_Temp) {
        plat::Log::error("CharacterState on \"" + sceneObject().name +
                         "\": characterStateSo_Temp is not set; name a records/*.json file "
                         "of type CharacterState_SO in the scene or template");
        // Drops an earlier copy too, so the properties fall back to their defaults instead of
        // showing old stats.
        characterStateSo.reset();
        return;
    }
    // Copies the record itself, not the pointer, so damage and upgrades never reach the template
    // or other characters using it.
    characterStateSo = std::make_shared<CharacterState_SO>(*characterStateSo_Temp);
    if (characterStateSo_Temp->name.empty()) {
        plat::Log::warn("CharacterState on \"" + sceneObject().name +
                        "\": its record template has no \"name\"; set one in the records file, "
                        "or every unnamed record shares one save key");
    }
    characterStateSo->name = characterStateSo_Temp->name + kWorkingSuffix;
    // MaxHp() reads the copy made above, so this has to come after it; the template's own hp is
    // ignored.
    characterStateSo->hp = MaxHp();
}

void CharacterState::onFirstFrame() { MakeWorkingRecord(); }

// Replaces the record object, so level, experience and upgrades return to the template's values,
// and a pointer kept to the former record no longer follows this character.
void CharacterState::RestStatus() { MakeWorkingRecord(); }

void CharacterState::DoDamage(float damage) {
    // With Def 12, damage 30 takes 18, damage 5 takes 0 rather than healing, and damage 250 is cut
    // from 238 to 100.
    const float amount = std::clamp(damage - Def(), 0.f, kMaxHitDamage);
    if (!characterStateSo || characterStateSo->invincibility) return;
    const float before = characterStateSo->hp;
    characterStateSo->hp = Hp() - amount;
    // Raised after the health is stored, so listeners read the new value from the character and
    // get the old one as an argument. A fully absorbed hit raises nothing.
    if (amount > 0) Damaged().invoke(*this, amount, before);
}

// Takes the new total, not the gain. With maxExp 10, a total of 23 leaves 3 and gives one level,
// not two.
void CharacterState::setExp(float v) {
    if (!characterStateSo) return;
    CharacterState_SO& s = *characterStateSo;
    s.exp = v;
    if (s.exp >= s.maxExp) {
        // A threshold of 0 has no remainder (fmod would give NaN and poison the saved
        // record): the gain is used up by the one level instead.
        s.exp = s.maxExp > 0 ? std::fmod(s.exp, s.maxExp) : 0.f;
        LevelUp();
    }
}

// A local static is built on first use, so code subscribing during start-up finds it ready
// whatever the initialisation order. Listeners tell characters apart by the first argument.
plat::SignalOf<CharacterState&, float, float>& CharacterState::Damaged() {
    static plat::SignalOf<CharacterState&, float, float> signal;
    return signal;
}

plat::Signal& CharacterState::LevelledUp() {
    static plat::Signal signal;
    return signal;
}

plat::Signal& CharacterState::SkillChoiceDue() {
    static plat::Signal signal;
    return signal;
}

void CharacterState::LevelUp() {
    plat::Sound::play("level_up");
    // The call is made by name, so the string has to keep matching the method.
    callLater("LVUP", kLvupDelaySeconds);
    // Listeners run before the level is raised and still read the old one.
    LevelledUp().invoke();
    // Saturates: a record at the top stays there rather than wrapping negative.
    if (characterStateSo && characterStateSo->level < CharacterState_SO::kMaxLevel) characterStateSo->level += 1;
}

void CharacterState::LVUP() {
    // Health is checked here because the character may have died during the delay.
    if (!characterStateSo || characterStateSo->hp <= 0) return;
    if (SkillChoiceDue().listenerCount() == 0) {
        plat::Log::warn("CharacterState on \"" + sceneObject().name +
                        "\": nothing in this run opens the skill choice; the scene needs the HUD");
        return;
    }
    SkillChoiceDue().invoke();
}

void CharacterState::onFrame() {
    if (!characterStateSo) return;
    CharacterState_SO& s = *characterStateSo;
    // The upper bound is applied last, so maxHp wins if it is below the floor. Health of -35 after
    // a heavy hit becomes -1 here.
    s.hp = std::min(std::max(s.hp, kMinHp), s.maxHp);
    const float dt = plat::Time::frameTime();
    if (DamBodyTime() >= 0) s.damBodyTime = DamBodyTime() - dt;
    // Reads the time just reduced: 0.01 s left and a 0.02 s frame give -0.01, and the flag drops
    // in the same frame. A flag set without a positive time is cleared here as well.
    if (DamBodyTime() <= 0) s.damBody = false;
    // Cooling waits while damBody is set and starts in the frame that clears it. It stops once
    // below zero.
    if (!DamBody() && CoolingTime() >= 0) s.coolingTime = CoolingTime() - dt;
}

void CharacterState::reflect(plat::Reflector<CharacterState>& r) {
    using C = CharacterState;
    // Properties go through the setters, so writing Exp by name can level up as well, while Level
    // is offered only as a method and cannot be set.
    r.field("characterStateSo_Temp", &C::characterStateSo_Temp)
        .field("characterStateSo", &C::characterStateSo)
        .property("Hp", &C::Hp, &C::setHp)
        .property("MaxHp", &C::MaxHp, &C::setMaxHp)
        .property("Exp", &C::Exp, &C::setExp)
        .property("MaxExp", &C::MaxExp, &C::setMaxExp)
        .property("Attack", &C::Attack, &C::setAttack)
        .property("Def", &C::Def, &C::setDef)
        .property("SprintDis", &C::SprintDis, &C::setSprintDis)
        .property("FireBall", &C::FireBall, &C::setFireBall)
        .property("ThunderBall", &C::ThunderBall, &C::setThunderBall)
        .property("PoiBall", &C::PoiBall, &C::setPoiBall)
        .property("FireBallDam", &C::FireBallDam, &C::setFireBallDam)
        .property("PoiBallDam", &C::PoiBallDam, &C::setPoiBallDam)
        .property("ThunderBallDam", &C::ThunderBallDam, &C::setThunderBallDam)
        .property("SpeedUp", &C::SpeedUp, &C::setSpeedUp)
        .property("Speed", &C::Speed, &C::setSpeed)
        .property("Shield", &C::Shield, &C::setShield)
        .property("HpUp", &C::HpUp, &C::setHpUp)
        .property("HZ", &C::HZ, &C::setHZ)
        .property("Invincibility", &C::Invincibility, &C::setInvincibility)
        .property("Attack1", &C::Attack1, &C::setAttack1)
        .property("JianQi", &C::JianQi, &C::setJianQi)
        .property("Bloodthirstyv", &C::Bloodthirstyv, &C::setBloodthirstyv)
        .property("BloodthirstyValue", &C::BloodthirstyValue, &C::setBloodthirstyValue)
        .property("DamBody", &C::DamBody, &C::setDamBody)
        .property("DamBodyTime", &C::DamBodyTime, &C::setDamBodyTime)
        .property("CoolingTime", &C::CoolingTime, &C::setCoolingTime)
        .method("Level", +[](C& c) { return c.Level(); })
        .method("DoDamage", &C::DoDamage)
        .method("RestStatus", &C::RestStatus)
        .method("LevelUp", &C::LevelUp)
        .method("LVUP", &C::LVUP);
}

static const bool registered = plat::registerComponent<CharacterState>("CharacterState");
