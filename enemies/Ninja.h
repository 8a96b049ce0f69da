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

// The melee ninja: waits until the player comes within 7, then chases for the rest of its
// life, cuts at 1.2 and chases again 1.5 s after each attack. Its weapon hits knock it
// back a short, damped way along the last hit's direction (AddForce event).
class Ninja : public plat::Behaviour {
public:
    static constexpr MeleeTuning kTuning{.noticeDistance = 7,
                                         .strikeDistance = 1.2f,
                                         .strikePause = 1.5f,
                                         .chaseSpeed = 3.5f};
    static_assert(MeleeChase::Valid(kTuning));
    static constexpr float kDeathPush = 5;      // pieces' velocity change per unit forceDir
    static constexpr float kKnockBack = 7;      // AddForce, per unit forceDir
    // The knock-back's speed falls by e^(-drag·t): it carries the ninja kKnockBack / drag
    // (0.5 units at most) and is spent well within kKnockBackSeconds.
    static constexpr float kKnockBackDrag = 14;        // 1/s
    static constexpr float kKnockBackSeconds = 0.35f;  // game seconds

    // Looked up on the same object.
    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::RigidBody> rigi;
    plat::Ref<plat::NavAgent> agent;  // speed and destination
    plat::Ref<plat::NavAgent> nav;    // the same agent, switched off at death
    // Editor.
    plat::Ref<plat::Image> hp;            // health bar fill; the bar step is skipped without it
    plat::Ref<plat::Transform> hpTrans;   // the health bar, turned to the camera
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam; // shown while burning
    plat::Ref<plat::SceneObject> poiDam;  // shown while poisoned
    std::vector<plat::Ref<plat::SceneObject>> gray;  // dead-body pieces, each with a body
    std::vector<plat::Ref<plat::SceneObject>> body;  // living body parts
    plat::Ref<plat::Transform> blood;
    plat::Ref<plat::SceneObject> bloodFx;  // template
    plat::Ref<plat::CapsuleCollider> weaponCc;

    bool isDie = false;
    bool fire = false, isFire = false;
    bool poisoning = false, isPoi = false;
    glm::vec3 forceDir{0};  // knock-back direction of the last weapon hit

    // A trigger contact that began with `other`; `otherClosest` is the point of other's
    // world bounds closest to this ninja.
    void Hit(plat::SceneObject& other, const glm::vec3& otherClosest);
    plat::Routine FireDamage();
    plat::Routine PoisoningDamage();
    void Destroythis();
    void startagain();
    void AttackEnter();
    void AttackExit();
    // Knock-back along the last weapon hit's direction (horizontal part), walked off along
    // the navigation mesh: the body's position freeze would hold a velocity change at zero.
    void AddForce();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Ninja>& r);

private:
    friend class MeleeChase;
    void Die();
    plat::Routine KnockBack(glm::vec3 velocity);  // units/s, horizontal

    float dis = 0;
    bool isAttack = false;
    bool targetFound = false;
    plat::Ref<plat::Transform> target;
};
