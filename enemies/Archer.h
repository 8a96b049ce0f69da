#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/CharacterState.h"
#include "enemies/EnemyCommon.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"

// The archer never walks: while the player is within 10 it faces them and looses an arrow
// every `waitAttackTime` seconds of in-range time; the arrow on the bow comes back after
// half a period.
class Archer : public plat::Behaviour {
public:
    static constexpr float kRange = 10;  // engaged while at most this far
    static constexpr float kDeathPush = 5;

    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::RigidBody> rigi;  // looked up, left alone
    plat::Ref<plat::Image> hp;
    plat::Ref<plat::Transform> hpBarTransform;
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam;
    plat::Ref<plat::SceneObject> poiDam;
    std::vector<plat::Ref<plat::SceneObject>> gray;
    std::vector<plat::Ref<plat::SceneObject>> body;
    plat::Ref<plat::Transform> blood;
    plat::Ref<plat::SceneObject> bloodFx;

    float waitAttackTime = 3;                   // attack period, seconds [Limit: > 0]
    plat::Ref<plat::SceneObject> arrow;         // template
    plat::Ref<plat::Transform> arrowTransform;  // launch point and direction
    plat::Ref<plat::Transform> arrowTran;       // the arrow shown ready on the bow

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
    static void reflect(plat::Reflector<Archer>& r);

private:
    void Die();

    float dis = 0;
    float attackTime = 0;  // in-range seconds toward the next shot
    float waitCD = 0;      // seconds the ready arrow has been hidden
};
