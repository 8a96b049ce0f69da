#pragma once
#include <glm/vec3.hpp>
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

// The first boss: a melee chaser noticing at 8 and striking at 1.8, with a normal attack
// (4 in 10) or a jump attack (6 in 10); after an attack it may roll backwards (6 in 10)
// while the player is still within 3. A killing blow knocks its pieces away.
class Boss1 : public plat::Behaviour {
public:
    static constexpr MeleeTuning kTuning{.noticeDistance = 8,
                                         .strikeDistance = 1.8f,
                                         .strikePause = 1.5f,
                                         .chaseSpeed = 3.5f,
                                         .chaseInStrikeRange = true,
                                         .weaponOffWhileChasing = true};
    static_assert(MeleeChase::Valid(kTuning));
    static constexpr float kResetDistance = 3;  // pending attack triggers dropped beyond
    static constexpr float kRollDistance = 3;   // rolls only while the player is this close
    static constexpr float kRollSpeed = 6;      // velocity change along its own back
    static constexpr float kDeathPush = 5;

    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::RigidBody> rigi;
    plat::Ref<plat::NavAgent> agent;
    plat::Ref<plat::NavAgent> nav;
    plat::Ref<plat::Image> hp;
    plat::Ref<plat::Transform> hpTrans;
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam;
    plat::Ref<plat::SceneObject> poiDam;
    std::vector<plat::Ref<plat::SceneObject>> gray;
    std::vector<plat::Ref<plat::SceneObject>> body;
    plat::Ref<plat::Transform> blood;
    plat::Ref<plat::SceneObject> bloodFx;
    plat::Ref<plat::CapsuleCollider> weaponCc;

    bool isDie = false;
    bool fire = false, isFire = false;
    bool poisoning = false, isPoi = false;
    glm::vec3 forceDir{0};

    void Hit(plat::SceneObject& other);
    plat::Routine FireDamage();
    plat::Routine PoisoningDamage();
    void Destroythis();
    void startagain();
    void AttackEnter();
    void AttackExit();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Boss1>& r);

private:
    friend class MeleeChase;
    void Die();

    float dis = 0;
    bool isAttack = false;
    bool targetFound = false;
    plat::Ref<plat::Transform> target;
    float rangeAttack = 0;  // whole number 0..9, drawn every frame
    float rangeRoll = 0;    // whole number 0..9, drawn every frame
    bool isRoll = false;    // rolled during the current attack
};
