/*
 * Loads each enemy kind's animator controller from JSON and checks its parameters, states, clip
 * events and transitions against a table with one row per kind. The parameterised tests each load
 * the controller afresh through the fixture, so no state passes between them. Names are looked up
 * as indices, and an index has to be checked for being non-negative before it is used on a vector.
 * A separate test at the end looks only at the ninja's hit clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace {

using plat::AnimatorController;
using plat::ParameterType;

struct KindAnimator {
    // Serves both as the file name under animators/ and as the suffix of the generated test name,
    // so it may hold only letters and digits.
    const char* kind;
    std::vector<const char*> triggers;   // besides "hit" and "die"
    // False only skips the check for "speed"; a controller that has the parameter anyway still
    // passes.
    bool usesSpeed;
    std::vector<const char*> weaponStates;  // states whose clip opens and closes the weapon
    std::vector<const char*> castStates;    // other states tagged "Attack"
};

void PrintTo(const KindAnimator& k, std::ostream* os) { *os << k.kind; }

class EnemyAnimator : public testing::TestWithParam<KindAnimator> {
protected:
    std::shared_ptr<const AnimatorController> load() {
        std::string error;
        auto c = AnimatorController::load(std::string("animators/") + GetParam().kind + ".json", error);
        // A function that returns a value cannot use ASSERT, so a failed load is only recorded
        // here and the tests assert the pointer again before they use it.
        EXPECT_TRUE(c) << error;
        return c;
    }
};

TEST_P(EnemyAnimator, HasTheParametersTheKindSets) {
    auto c = load();
    ASSERT_TRUE(c);
    std::vector<const char*> triggers = GetParam().triggers;
    triggers.push_back("hit");
    triggers.push_back("die");
    for (const char* t : triggers) {
        const int i = c->findParameter(t);
        // Must stop the test: a negative index would read outside the parameters on the next line.
        ASSERT_GE(i, 0) << t;
        EXPECT_EQ(c->parameters[i].type, ParameterType::Trigger) << t;
    }
    const int speed = c->findParameter("speed");
    if (GetParam().usesSpeed) {
        ASSERT_GE(speed, 0);
        EXPECT_EQ(c->parameters[speed].type, ParameterType::Float);
    }
}

TEST_P(EnemyAnimator, AttackStatesAreTaggedAndWeaponClipsOpenBeforeTheyClose) {
    auto c = load();
    ASSERT_TRUE(c);
    for (const char* name : GetParam().weaponStates) {
        const int s = c->findState(name);
        ASSERT_GE(s, 0) << name;
        EXPECT_EQ(c->states[s].tag, "Attack") << name;
        ASSERT_TRUE(c->states[s].clip) << name;
        // -1 stands for "not found", because an event at time 0 is valid. With AttackEnter at 0.4
        // and no AttackExit, exit stays -1 and the order check fails. If a method occurs twice,
        // the last event in the list counts.
        float enter = -1, exit = -1;
        for (const auto& e : c->states[s].clip->events) {
            if (e.method == "AttackEnter") enter = e.time;
            if (e.method == "AttackExit") exit = e.time;
        }
        EXPECT_GE(enter, 0) << name << ": no AttackEnter";
        EXPECT_GT(exit, enter) << name << ": the weapon must close after it opens";
        // The attack pause is 1.5 s: the weapon has closed before the next attack can start.
        EXPECT_LT(c->states[s].length(), 1.5f) << name;
    }
    for (const char* name : GetParam().castStates) {
        const int s = c->findState(name);
        ASSERT_GE(s, 0) << name;
        EXPECT_EQ(c->states[s].tag, "Attack") << name;
    }
}

TEST_P(EnemyAnimator, DeathIsReachableFromEveryState) {
    auto c = load();
    ASSERT_TRUE(c);
    const int die = c->findState("Die");
    ASSERT_GE(die, 0);
    bool any = false;
    // The any-state list holds indices into transitions. One direct transition to "Die" is enough,
    // and its conditions are not examined.
    for (int t : c->anyStateTransitions) any = any || c->transitions[t].to == die;
    EXPECT_TRUE(any);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyAnimator, testing::Values(
    KindAnimator{"Ninja", {"attack"}, true, {"Attack"}, {}},
    KindAnimator{"Boss1", {"attack", "jumpAttack", "roll"}, true, {"Attack", "JumpAttack"}, {}},
    KindAnimator{"Boss2", {"attack", "jumpAttack", "skill"}, true, {"Attack", "JumpAttack"}, {"Skill"}},
    KindAnimator{"Archer", {"attack"}, false, {}, {"Attack"}},
    KindAnimator{"ThunderMaster", {"attack"}, false, {}, {"Attack"}},
    KindAnimator{"Boss3", {"attack"}, true, {}, {"Attack"}}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(EnemyAnimator, NinjaHitReactionCarriesTheKnockBackEvent) {
    std::string error;
    auto c = AnimatorController::load("animators/Ninja.json", error);
    ASSERT_TRUE(c) << error;
    const int hit = c->findState("Hit");
    ASSERT_GE(hit, 0);
    ASSERT_TRUE(c->states[hit].clip);
    const auto& ev = c->states[hit].clip->events;
    EXPECT_TRUE(std::any_of(ev.begin(), ev.end(), [](auto& e) { return e.method == "AddForce"; }));
}

}  // namespace
