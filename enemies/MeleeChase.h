#pragma once
#include <glm/vec3.hpp>

#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "player/JoyStickDemoCharacterController.h"

// How one melee kind closes in and strikes. Distances are world units between the kind's
// origin and the player's, times are game seconds, speeds are the navigation agent's
// units per second.
struct MeleeTuning {
    // Noticed when strictly closer; the kind then chases for the rest of its life.
    // [Limit: > strikeDistance] [Units: wu]
    float noticeDistance;
    // Strikes when at most this far and not already striking. [Limit: > 0] [Units: wu]
    float strikeDistance;
    // From a strike's start to the kind's `startagain`, which frees it to chase again.
    // [Limit: > 0] [Units: s]
    float strikePause;
    // Agent speed while chasing. [Limit: > 0] [Units: wu/s]
    float chaseSpeed;
    // Agent speed while striking and once the player is dead. [Limit: 0 <= standSpeed < chaseSpeed] [Units: wu/s]
    float standSpeed = 0;
    // Keep chasing inside the strike distance (the bosses re-aim on the strike's frame);
    // otherwise the chase stops at the strike distance.
    bool chaseInStrikeRange = false;
    // Switch the weapon off on every chasing frame (a strike that ended early leaves no
    // live blade behind).
    bool weaponOffWhileChasing = false;
};

// The chase-then-strike step the melee kinds share. Each kind keeps its fields under the
// same reflected names (`dis`, `targetFound`, `target`, `isAttack`, `isDie`, `agent`,
// `anim`) and makes this class its friend; what it does on a strike (its triggers, its
// skill) is its own.
class MeleeChase {
public:
    static constexpr bool Valid(const MeleeTuning& t) {
        return t.strikeDistance > 0 && t.noticeDistance > t.strikeDistance &&
               t.strikePause > 0 && t.chaseSpeed > 0 && t.standSpeed >= 0 &&
               t.standSpeed < t.chaseSpeed;
    }

    // One frame after the kind has measured `dis` and run its death check: notice, chase,
    // strike (the common part, then `strike()`), and stand still once the player is dead.
    template <class K, class Strike>
    static void Step(K& k, const MeleeTuning& t, JoyStickDemoCharacterController& player,
                     Strike&& strike) {
        if (k.dis < t.noticeDistance && !k.targetFound) {
            k.targetFound = true;
            k.target = &player.transform();
        }
        if (k.target && !k.isDie && !k.isAttack &&
            (t.chaseInStrikeRange || k.dis > t.strikeDistance)) {
            if (t.weaponOffWhileChasing) k.AttackExit();
            Chase(*k.agent, *k.anim, t, k.target->position());
        }
        if (!k.isDie && k.dis <= t.strikeDistance && !k.isAttack) {
            k.isAttack = true;
            BeginStrike(k, *k.agent, *k.anim, t);
            strike();
        }
        if (player.isDie) Stand(*k.agent, *k.anim, t);
    }

private:
    static void Chase(plat::NavAgent& agent, plat::Animator& anim, const MeleeTuning& t,
                      const glm::vec3& to);
    static void BeginStrike(plat::Behaviour& kind, plat::NavAgent& agent, plat::Animator& anim,
                            const MeleeTuning& t);
    static void Stand(plat::NavAgent& agent, plat::Animator& anim, const MeleeTuning& t);
};
