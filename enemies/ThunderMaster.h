#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/CharacterState.h"
#include "enemies/EnemyCommon.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"

// The thunder caster never walks: while the player is within 10 it faces them and calls a
// thunder strike down on their position every 2 s of in-range time. Its health bar stays
// up, empty, until it is removed.
class ThunderMaster : public plat::Behaviour {
public:
    static constexpr float kRange = 10;
    static constexpr float kAttackPeriod = 2;  // seconds, whatever the editor holds
    static constexpr float kDeathPush = 3;

    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::RigidBody> rigi;  // looked up, left alone
    plat::Ref<plat::NavAgent> nav;    // never given a destination; off at death
    plat::Ref<plat::Image> hp;
    plat::Ref<plat::Transform> hpBarTransform;
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam;
    plat::Ref<plat::SceneObject> poiDam;
    std::vector<plat::Ref<plat::SceneObject>> gray;
    std::vector<plat::Ref<plat::SceneObject>> body;
    plat::Ref<plat::Transform> blood;
    plat::Ref<plat::SceneObject> bloodFx;
    plat::Ref<plat::SceneObject> thunder;  // template of the strike

    bool isDie = false;
    bool fire = false, isFire = false;
    bool poisoning = false, isPoi = false;
    glm::vec3 forceDir{0};

    void Hit(plat::SceneObject& other);
    void ThunderAttack();
    plat::Routine FireDamage();
    plat::Routine PoisoningDamage();
    void Destroythis();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<ThunderMaster>& r);

private:
    void Die();

    float dis = 0;
    float attackTime = 0;  // in-range seconds toward the next strike
};
