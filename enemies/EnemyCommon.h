#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "core/CharacterState.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"

class JoyStickDemoCharacterController;
namespace plat {
class Collider;
class RigidBody;
}

// The steps every enemy kind shares: health bar, burn and poison, the death pieces, life
// steal and removal. Each kind calls them in its own order with its own values; the kinds
// keep their fields under the same names, so the steps are written once over any kind K.
class EnemyCommon {
public:
    static constexpr float kDotTickSeconds = 1;     // burn and poison: 3 ticks, 1 s apart
    static constexpr int kDotTicks = 3;
    static constexpr float kRemoveSeconds = 2;      // death to Destroythis
    static constexpr float kDestroyAfterHide = 0.1f;
    static constexpr float kPieceShrinkSeconds = 2;

    // How many of the first `first` entries of a list of editor references are set (a boss's
    // strike or ice points: a template may give fewer than the kind uses).
    template <class List>
    static int SetEntries(const List& list, int first) {
        int n = 0;
        for (size_t i = 0; i < list.size() && i < size_t(first); ++i) n += bool(list[i]);
        return n;
    }

    // The registered player (the components assume one exists from their first frame).
    static JoyStickDemoCharacterController& Player();
    // A scene without a registered player (no GameManager, or no hero yet) leaves enemies
    // standing idle instead of reaching for one.
    static bool HasPlayer();
    // One heavy-impact haptic pulse, unless the HUD's vibration toggle is off.
    static void Pulse();
    // v scaled to unit length; zero when it is (nearly) zero, never NaN.
    static glm::vec3 Normalized(const glm::vec3& v);
    // Unit vector from the player to `enemy` (zero when they coincide).
    static glm::vec3 AwayFromPlayer(const plat::Transform& enemy);
    // Life steal of a death: the player's Bloodthirstyv adds BloodthirstyValue to its Hp
    // (its own stats clamp to MaxHp on their next frame).
    static void LifeSteal();

    // Shows the first `count` pieces in order (all when count < 0 or there are fewer; unset
    // entries are passed over), each pushed by
    // `push` (world units per second, mass ignored) when it has a rigid body and push is
    // not zero.
    static void ShowPieces(const std::vector<plat::Ref<plat::SceneObject>>& gray, int count,
                           const glm::vec3& push);
    static void HideAll(const std::vector<plat::Ref<plat::SceneObject>>& parts);
    // A dead enemy's hidden body stays where it fell until removal: held still (kinematic,
    // no velocity) and the solid volumes on the body's own object switched off, so it neither
    // drifts nor rises nor sweeps through the arena. The pieces below have bodies and volumes
    // of their own and still fly.
    static void HoldBody(plat::RigidBody& body);
    // A copy of the blood effect at the scene root, at `at`.
    static void SpawnBlood(const plat::SceneObject& bloodFx, const plat::Transform& at);
    // Each piece to the scene root (keeping its world placement), shrunk to nothing over
    // 2 s and then hidden; the pieces are never destroyed. Then the enemy's object is
    // hidden and destroyed 0.1 s later.
    static void Remove(plat::Behaviour& enemy, const std::vector<plat::Ref<plat::SceneObject>>& gray);

    // Where a health bar last turned to the camera. While neither the bar nor anything
    // above it moved (its version) and the camera stands where it stood, turning again gives
    // the same rotation, so it is skipped: a standing crowd asks every frame.
    struct BarFacing {
        bool turned = false;
        uint64_t barVersion = 0;
        glm::vec3 cameraAt{0};
    };
    // The bar's transform turned to the main camera (nothing without one).
    static void TurnToCamera(plat::Transform& bar, BarFacing& facing);
    // The point of the collider's world-space axis-aligned bounds closest to `p`.
    static glm::vec3 ClosestPointOnBounds(const plat::Collider& c, const glm::vec3& p);

    template <class K>
    static void FillHealthBar(K& k) {
        // Scene files cannot name an image's "type" (the key names the component), so the
        // bar is made a filled image here.
        k.hp->type = plat::ImageType::Filled;
        k.hp->fillAmount = k.cs->Hp() / k.cs->MaxHp();
    }

    // Starts a requested burn or poisoning unless one of that kind runs; a request made
    // during a run waits for its end and then starts exactly one new run.
    template <class K>
    static void StartDamageOverTime(K& k) {
        if (k.fire && !k.isFire) {
            k.isFire = true;
            k.fireDam->setActive(true);
            k.fire = false;
            k.startRoutine(k.FireDamage());
        }
        if (k.poisoning && !k.isPoi) {
            k.isPoi = true;
            k.poiDam->setActive(true);
            k.poisoning = false;
            k.startRoutine(k.PoisoningDamage());
        }
    }

    // Three ticks 1 s apart of the player's current ball damage, through the enemy's
    // DoDamage; experience only while the enemy is alive. Runs on past death until the
    // object is hidden.
    template <class K>
    static plat::Routine Ticks(K& k, bool K::*running, plat::Ref<plat::SceneObject> K::*effect,
                               float (CharacterState::*damage)() const) {
        for (int tick = 0; tick < kDotTicks; ++tick) {
            if (tick > 0) co_await plat::WaitSeconds{kDotTickSeconds};
            Tick(*k.cs, damage);
        }
        k.*running = false;
        (k.*effect)->setActive(false);
    }

private:
    static void Tick(CharacterState& enemy, float (CharacterState::*damage)() const);
};
