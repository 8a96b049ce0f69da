#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"
#include "platform/nav/NavAgent.h"
#include "platform/ui/Image.h"

class CharacterState;

// The player character, on the player's root object (which also carries the navigation
// agent). Steers by the floating joystick, attacks on every press-hold-release of the
// primary pointer (the weapon grows while held), takes experience, burns and is poisoned,
// and owns the fourteen skill methods the level-up cards call.
class JoyStickDemoCharacterController : public plat::Behaviour {
public:
    // Joystick units (canvas units, 0 ... 50) to world units per second.
    static constexpr float SpeedOffset = 0.07f;
    static constexpr float kMaxMoveDir = 50;       // joystick radius, canvas units
    // A stick at rest (its input and its smoothed vector both shorter than this, 1 % of the
    // radius, canvas units) is zero: released, the smoothing only shrinks the vector and
    // would never reach zero, and even a tiny vector gives the attack dash its full length
    // along a stale direction.
    static constexpr float kStillMoveDir = 0.5f;
    static constexpr float kBaseSpeed = 1.2f;      // movement factor without the speed skill
    static constexpr float kMaxWeaponScale = 1.5f; // growth stops once scaleSize passes this

    // --- movement and animation ---
    glm::vec3 _moveDir{0};  // smoothed, world space, joystick units [length 0 ... 50]
    plat::Ref<plat::Animator> _animator;  // the first animator among the children
    int _animSpeedHash = 0;               // parameter id of "speed"
    float _animSpeed = 0;                 // |_moveDir| / 50
    float clampAnimSpeed = 0;             // _animSpeed within 0 ... 1, given to "speed"
    float speed = kBaseSpeed;             // movement factor; the status step sets it each frame
    plat::Ref<plat::Transform> model;     // the visible model, turned towards the movement
    glm::quat myRotation{1, 0, 0, 0};     // root rotation re-applied every frame
    glm::vec3 tempScale{1};               // root's local scale at creation (body skill)
    plat::Ref<plat::NavAgent> nav;        // the agent on this object

    // --- attack ---
    plat::Ref<plat::Transform> wp;           // weapon; uniform scale grows while held
    plat::Ref<plat::Transform> attackRange;  // grows in x and z while held
    float scaleSize = 1;                     // the weapon's target uniform scale
    float changeSize = 0;                    // accumulator: one weapon tween per 0.1
    glm::vec3 tempWeaponScale{1}, tempAttackRangeScale{1};  // scales at creation
    plat::Ref<plat::SceneObject> c120;       // charge indicator, shown while held
    bool down = false;                       // a press of the primary pointer is held
    bool _isAttacking1 = false;              // layer 0 is in "PlayerAttack"
    bool _isAttacking2 = false;              // layer 0 is in "PlayerAttack1"
    plat::Ref<plat::SceneObject> jianqi;     // sword-wave template
    plat::Ref<plat::Transform> jianqiTrans;  // its spawn point

    // --- stats, health and damage over time ---
    plat::Ref<CharacterState> state;     // the first CharacterState among the children
    plat::Ref<plat::Image> hp;           // overhead health bar fill
    plat::Ref<plat::Transform> hpTrans;  // overhead health bar, turned to the camera
    bool isDie = false;                  // final within the scene
    bool fire = false, poisoning = false;  // requests from hazards and projectiles
    bool isFire = false, isPoi = false;    // a burn / a poisoning is running
    plat::Ref<plat::SceneObject> fireDam;     // burning visual
    plat::Ref<plat::SceneObject> poiEmoji;    // poison emoji template
    plat::Ref<plat::Transform> emojiTrans;    // where the emoji is placed
    plat::Ref<plat::SceneObject> hitEffect;   // hit particle effect object
    plat::Ref<plat::Transform> hitBodyTran;   // arrows stick here
    float _addition = 0.8f;                   // experience multiplier

    // --- skill objects ---
    plat::Ref<plat::SceneObject> fireBall, speedUp, shield, levelUp, skillEffect, hpUp, hZ,
        poiBall, thunderBall;
    float hZTime = 0;  // seconds into the current invincibility cycle

    // Seconds of game time; constants of the timed steps.
    static constexpr float kSaveDelaySeconds = 0.2f;
    static constexpr float kTickSeconds = 1;       // between burn / poison ticks
    static constexpr float kPoisonTick = 2;        // damage per poison tick
    static constexpr float kFireTick = 1.5f;       // damage per burn tick
    static constexpr float kHZOpenSeconds = 3, kHZCycleSeconds = 5;
    static constexpr float kBodySteps = 10, kBodyStepSeconds = 0.1f, kBodyScale = 1.5f;

    // The player the GameManager holds, or null (no manager, no player yet, or it is gone).
    static JoyStickDemoCharacterController* Registered();
    // Raised by the delayed Save step, once every first frame has run and the stats' working
    // record exists: the level flow loads the saved record then (it subscribes at start-up,
    // so the player never calls up into it).
    static plat::SignalOf<JoyStickDemoCharacterController&>& RecordReady();

    bool IsAttacking() const { return _isAttacking1 || _isAttacking2; }
    bool IsDrag() const;
    glm::vec3 GetForward() const { return _moveDir; }

    void OnJoyStickInput(glm::vec2 inputDir);
    void AddExp(float harmExp);
    void SetAddExp(float add);
    void PlayHitEffect(glm::vec3 hitPoint, glm::vec3 hitNormal);
    void RestWP();
    void Save();
    plat::Routine PoisoningDamage();
    plat::Routine FireDamage();

    // Skills: each changes only the record; a second take raises the number again.
    void FireBall();
    void SpeedUp();
    void ShieldGet();
    void HpUp();
    void HZ();
    void PoiBall();
    void Attack1();
    void LevelUpSpeed();
    void JianQi();
    void Bloodthirstyv();
    void ThunderBall();
    void MaxHpUp();
    void SprintDis();
    void DamBody();

    void StudySkillEffect();
    void LevelUp();
    void LevelUpClose();
    void HpUpClose();
    void DamBodyClose();
    plat::Routine Big();
    plat::Routine Small();
    void RestAllSkill();
    void skillTigger();

    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;
    static void reflect(plat::Reflector<JoyStickDemoCharacterController>& r);

private:
    void TapAttack();
    plat::Routine BodyScale(float from, float to);
};
