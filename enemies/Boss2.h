#pragma once
#include <vector>

#include "core/CharacterState.h"
#include "enemies/EnemyCommon.h"
#include "enemies/MeleeChase.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"

// The second boss: a melee chaser noticing at 8 and striking at 2, with a normal attack
// (4 in 10), a jump attack (3 in 10) or a thunder skill (3 in 10) that calls five strikes
// down on the five `trans` points of its arena. Its dead body stays on it.
class Boss2 : public plat::Behaviour {
public:
    static constexpr MeleeTuning kTuning{.noticeDistance = 8,
                                         .strikeDistance = 2,
                                         .strikePause = 1.5f,
                                         .chaseSpeed = 3.5f,
                                         .chaseInStrikeRange = true,
                                         .weaponOffWhileChasing = true};
    static_assert(MeleeChase::Valid(kTuning));
    static constexpr float kResetDistance = 4;
    // Strikes of the skill and pieces shown at death: one per entry of `trans` and `gray`, up
    // to this many. A boss with fewer fights on with what it has; with no strike point at all
    // its skill draws (0 to 2) become jump attacks.
    static constexpr int kStrikes = 5;

    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::RigidBody> rigi;  // looked up, left alone
    plat::Ref<plat::NavAgent> agent;
    plat::Ref<plat::Image> hp;
    plat::Ref<plat::Transform> hpTrans;
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam;
    plat::Ref<plat::SceneObject> poiDam;
    std::vector<plat::Ref<plat::SceneObject>> gray;  // the first five are shown at death
    plat::Ref<plat::CapsuleCollider> weaponCc;
    plat::Ref<plat::SceneObject> thunder;          // template of the skill's strikes
    std::vector<plat::Ref<plat::Transform>> trans;  // where the five strikes land

    bool isDie = false;
    bool fire = false, isFire = false;
    bool poisoning = false, isPoi = false;

    void Hit(plat::SceneObject& other);
    plat::Routine FireDamage();
    plat::Routine PoisoningDamage();
    void Destroythis();
    void startagain();
    void AttackEnter();
    void AttackExit();
    void Skill();
    // Set entries among the first kStrikes of `trans`: where the skill's strikes land.
    int StrikePoints() const;

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Boss2>& r);

private:
    friend class MeleeChase;
    void Die();

    float dis = 0;
    bool isAttack = false;
    bool targetFound = false;
    plat::Ref<plat::Transform> target;
    float rangeAttack = 0;  // whole number 0..9, drawn every frame
};
