#pragma once
#include <vector>

#include "core/CharacterState.h"
#include "enemies/EnemyCommon.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/nav/NavAgent.h"
#include "platform/ui/Image.h"

// The caster boss: while the player is within 10 it walks slowly toward them (agent speed
// 1, standing at the agent's stopping distance and during any "Attack"-tagged state),
// always faces them, and every `waitAttackTime` seconds of in-range time casts a poison
// shot (6 in 20), a storm (5 in 20), a thunder strike (5 in 20) or three ice spikes (4 in 20).
class Boss3 : public plat::Behaviour {
public:
    static constexpr float kRange = 10;
    static constexpr float kWalkSpeed = 1;
    // Spikes of the ice cast: one per entry of `iceTransforms`, up to this many. A boss with
    // fewer casts the spikes it has; with no ice point at all its ice draws (16 to 19) become
    // thunder casts.
    static constexpr int kIceSpikes = 3;

    plat::Ref<CharacterState> cs;
    plat::Ref<plat::Animator> anim;
    plat::Ref<plat::NavAgent> nav;
    plat::Ref<plat::Image> hp;
    plat::Ref<plat::Transform> hpBarTransform;
    EnemyCommon::BarFacing barFacing;
    plat::Ref<plat::SceneObject> fireDam;
    plat::Ref<plat::SceneObject> poiDam;
    plat::Ref<plat::SceneObject> gray;  // the dead body, shown at death

    float waitAttackTime = 3;  // cast period, seconds [Limit: > 0]
    plat::Ref<plat::SceneObject> poi;      // templates of the four casts
    plat::Ref<plat::SceneObject> storm;
    plat::Ref<plat::SceneObject> thunder;
    plat::Ref<plat::SceneObject> ice;
    std::vector<plat::Ref<plat::Transform>> iceTransforms;  // where the three spikes rise
    plat::Ref<plat::Transform> arrowTransform;              // poison shot launch point

    bool isDie = false;
    bool fire = false, isFire = false;
    bool poisoning = false, isPoi = false;

    void Hit(plat::SceneObject& other);
    void HpUpdate();
    void Attack();
    void Die();
    void State();
    void PoiAttack();
    void StormAttack();
    void ThunderAttack();
    void iceAttack();
    plat::Routine FireDamage();
    plat::Routine PoisoningDamage();
    void Destroythis();

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Boss3>& r);

private:
    int IcePoints() const;  // set entries among the first kIceSpikes of `iceTransforms`

    float dis = 0;
    float attackTime = 0;  // in-range seconds toward the next cast
    float rangNum = 0;     // whole number 0..19, drawn every frame
};
