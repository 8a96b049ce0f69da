#pragma once
#include <memory>

#include "core/CharacterState_SO.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"

// The stats of one fighting character, the player or an enemy. On its first frame it makes
// its own working copy of the shared template record; every property reads and writes that
// copy. Reads before the copy exists return the defaults below; writes, DoDamage and the
// per-frame step do nothing until then.
class CharacterState : public plat::Behaviour {
public:
    static constexpr float kMaxHitDamage = 100;  // one hit never takes more health than this
    static constexpr float kMinHp = -1;          // the per-frame clamp's floor
    static constexpr float kLvupDelaySeconds = 1;

    std::shared_ptr<CharacterState_SO> characterStateSo_Temp;  // template, shared, never written
    std::shared_ptr<CharacterState_SO> characterStateSo;       // working copy, from the first frame

    // Properties over the working record (read default without one).
    float Hp() const { return read(&CharacterState_SO::hp, 0.f); }
    void setHp(float v) { write(&CharacterState_SO::hp, v); }
    float MaxHp() const { return read(&CharacterState_SO::maxHp, 0.f); }
    void setMaxHp(float v) { write(&CharacterState_SO::maxHp, v); }
    float Exp() const { return read(&CharacterState_SO::exp, 0.f); }
    void setExp(float v);  // may level up once
    float MaxExp() const { return read(&CharacterState_SO::maxExp, 10.f); }
    void setMaxExp(float v) { write(&CharacterState_SO::maxExp, v); }
    float Attack() const { return read(&CharacterState_SO::attack, 0.f); }
    void setAttack(float v) { write(&CharacterState_SO::attack, v); }
    float Def() const { return read(&CharacterState_SO::def, 0.f); }
    void setDef(float v) { write(&CharacterState_SO::def, v); }
    float SprintDis() const { return read(&CharacterState_SO::sprintDis, 0.f); }
    void setSprintDis(float v) { write(&CharacterState_SO::sprintDis, v); }
    bool FireBall() const { return read(&CharacterState_SO::fireBall, false); }
    void setFireBall(bool v) { write(&CharacterState_SO::fireBall, v); }
    bool ThunderBall() const { return read(&CharacterState_SO::thunderBall, false); }
    void setThunderBall(bool v) { write(&CharacterState_SO::thunderBall, v); }
    bool PoiBall() const { return read(&CharacterState_SO::poiBall, false); }
    void setPoiBall(bool v) { write(&CharacterState_SO::poiBall, v); }
    float FireBallDam() const { return read(&CharacterState_SO::fireBallDam, 1.f); }
    void setFireBallDam(float v) { write(&CharacterState_SO::fireBallDam, v); }
    float PoiBallDam() const { return read(&CharacterState_SO::poiBallDam, 1.f); }
    void setPoiBallDam(float v) { write(&CharacterState_SO::poiBallDam, v); }
    float ThunderBallDam() const { return read(&CharacterState_SO::thunderBallDam, 1.f); }
    void setThunderBallDam(float v) { write(&CharacterState_SO::thunderBallDam, v); }
    bool SpeedUp() const { return read(&CharacterState_SO::speedUp, false); }
    void setSpeedUp(bool v) { write(&CharacterState_SO::speedUp, v); }
    float Speed() const { return read(&CharacterState_SO::speed, 1.f); }
    void setSpeed(float v) { write(&CharacterState_SO::speed, v); }
    bool Shield() const { return read(&CharacterState_SO::shield, false); }
    void setShield(bool v) { write(&CharacterState_SO::shield, v); }
    bool HpUp() const { return read(&CharacterState_SO::hpUp, false); }
    void setHpUp(bool v) { write(&CharacterState_SO::hpUp, v); }
    bool HZ() const { return read(&CharacterState_SO::hZ, false); }
    void setHZ(bool v) { write(&CharacterState_SO::hZ, v); }
    bool Invincibility() const { return read(&CharacterState_SO::invincibility, false); }
    void setInvincibility(bool v) { write(&CharacterState_SO::invincibility, v); }
    bool Attack1() const { return read(&CharacterState_SO::attack1, false); }
    void setAttack1(bool v) { write(&CharacterState_SO::attack1, v); }
    bool JianQi() const { return read(&CharacterState_SO::jianqi, false); }
    void setJianQi(bool v) { write(&CharacterState_SO::jianqi, v); }
    bool Bloodthirstyv() const { return read(&CharacterState_SO::bloodthirstyv, false); }
    void setBloodthirstyv(bool v) { write(&CharacterState_SO::bloodthirstyv, v); }
    float BloodthirstyValue() const { return read(&CharacterState_SO::bloodthirstyValue, 0.2f); }
    void setBloodthirstyValue(float v) { write(&CharacterState_SO::bloodthirstyValue, v); }
    bool DamBody() const { return read(&CharacterState_SO::damBody, false); }
    void setDamBody(bool v) { write(&CharacterState_SO::damBody, v); }
    float DamBodyTime() const { return read(&CharacterState_SO::damBodyTime, 0.f); }
    void setDamBodyTime(float v) { write(&CharacterState_SO::damBodyTime, v); }
    float CoolingTime() const { return read(&CharacterState_SO::coolingTime, 0.f); }
    void setCoolingTime(float v) { write(&CharacterState_SO::coolingTime, v); }

    // The level, or 0 without a working record. Only level-ups, RestStatus and loading the
    // saved record change it.
    int Level() const { return read(&CharacterState_SO::level, 0); }

    // One hit: damage less Def, within 0 ... 100, nothing while invincible. Health may go
    // below -1 here; the next per-frame step clamps it.
    void DoDamage(float damage);
    // A fresh working record from the template, as on the first frame (hp = maxHp).
    void RestStatus();
    // One level: "LVUP" 1 s of game time later, LevelledUp raised (the player shows its
    // level-up visual), level + 1.
    void LevelUp();
    // SkillChoiceDue raised (the HUD opens the skill choice), if this character is still
    // alive (called by name after LevelUp).
    void LVUP();

    // Raised by any character's LevelUp and LVUP; the folders above subscribe (the hero and
    // the HUD, at start-up), so the stats never call up into them.
    static plat::Signal& LevelledUp();
    // Raised by DoDamage when a hit took health: (the character, the amount, its health
    // before the hit); the HUD's hit feedback subscribes at start-up.
    static plat::SignalOf<CharacterState&, float, float>& Damaged();
    static plat::Signal& SkillChoiceDue();

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<CharacterState>& r);

private:
    void MakeWorkingRecord();

    template <class F>
    F read(F CharacterState_SO::*member, F fallback) const {
        return characterStateSo ? (*characterStateSo).*member : fallback;
    }
    template <class F>
    void write(F CharacterState_SO::*member, F v) {
        if (characterStateSo) (*characterStateSo).*member = v;
    }
};
