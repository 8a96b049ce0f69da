/*
 * Spawns the melee enemies (a ninja and two bosses) into a test arena and checks when they notice,
 * chase, strike, roll and get knocked back. The first suite runs the same checks on every kind,
 * with the distances taken from a table and the private state read by field name. The second works
 * on concrete types and often calls onFrame() or an attack method directly, so that no world frame
 * comes between the call and the check. Enemies are placed along z, and the expected results take
 * the player to stand at the origin unless a test moves it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"
#include "enemies/EnemyWeapon.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Random.h"

namespace {

using test::fieldOf;
using test::setField;

// One row per enemy kind. The two distances are compared differently: noticing needs a distance
// strictly below notice, while an attack starts at exactly range.
struct MeleeCase {
    // Serves as both the template's file name and the registered type name, so the two must match
    // for put() to work.
    const char* kind;
    float notice;
    float range;
    bool reaimsAndSheathes;  // the bosses: chase inside the range, weapon off while chasing
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MeleeCase.
void PrintTo(const MeleeCase& c, std::ostream* os) { *os << c.kind; }

class EnemyMelee : public test::Arena, public testing::TestWithParam<MeleeCase> {
protected:
    plat::SceneObject* enemy = nullptr;
    plat::Behaviour* kind = nullptr;

    // Returns nothing because ASSERT_TRUE needs a void function; the results are handed over in
    // enemy and kind.
    void put(float distance) {
        enemy = spawn(std::string("templates/") + GetParam().kind + ".json", {0, 0, distance});
        ASSERT_TRUE(enemy);
        // The type is known only as a string here, so the component is looked up through the
        // registry and handled as a plain Behaviour.
        kind = static_cast<plat::Behaviour*>(enemy->componentOfType(*plat::TypeRegistry::find(GetParam().kind)));
    }
    plat::NavAgent& agent() { return *enemy->component<plat::NavAgent>(); }
    plat::Animator& anim() { return *enemy->component<plat::Animator>(); }
    bool isAttack() { return fieldOf<bool>(*kind, "isAttack"); }
};

TEST_P(EnemyMelee, NoticesOnlyWhenStrictlyCloserThanItsNoticeDistance) {
    put(GetParam().notice);
    frame();
    frame();
    EXPECT_FALSE(fieldOf<bool>(*kind, "targetFound"));
    EXPECT_EQ(agent().speed, 0) << "waiting: no chase";
    // A hundredth closer is enough: the ninja goes from 7, not noticed, to 6.99, noticed.
    enemy->transform().setPosition({0, 0, GetParam().notice - 0.01f});
    frame();
    EXPECT_TRUE(fieldOf<bool>(*kind, "targetFound"));
    EXPECT_FLOAT_EQ(agent().speed, 3.5f) << "chasing";
    EXPECT_FLOAT_EQ(anim().getFloat("speed"), 1);
    // Never given up, however far the player goes.
    playerObject().transform().setPosition({0, 0, -40});
    frame();
    EXPECT_FLOAT_EQ(agent().speed, 3.5f);
}

TEST_P(EnemyMelee, AttacksAtExactlyItsRangeAndChasesAgainOneAndAHalfSecondsLater) {
    // For the ninja this is 1.22 against a range of 1.2: well inside its notice distance, so it
    // chases, but not yet close enough to strike.
    put(GetParam().range + 0.02f);
    frame();
    EXPECT_FALSE(isAttack()) << "just beyond the range: chase";
    enemy->transform().setPosition({0, 0, GetParam().range});
    frame();
    EXPECT_TRUE(isAttack());
    EXPECT_EQ(agent().speed, 0);
    EXPECT_EQ(anim().getFloat("speed"), 0);
    EXPECT_TRUE(kind->isCallPending("startagain"));
    // Stops 0.05 s short of the 1.5 s delay; the later 0.1 s carries the total to 1.55 s, just
    // past it.
    seconds(1.45f);
    EXPECT_TRUE(isAttack());
    // Without this move the enemy would still be in range when startagain frees it, and a new
    // attack could set isAttack again before the check.
    enemy->transform().setPosition({0, 0, GetParam().range + 2});  // the player stepped away
    seconds(0.1f);
    EXPECT_FALSE(isAttack()) << "startagain at 1.5 s";
    EXPECT_FLOAT_EQ(agent().speed, 3.5f);
}

TEST_P(EnemyMelee, DeadPlayerStopsTheChaseButNotTheAttacks) {
    // 3 lies beyond the longest range (2) and inside the shortest notice distance (7), so every
    // kind is chasing after one frame.
    put(3);
    frame();
    player->isDie = true;
    frame();
    EXPECT_EQ(agent().speed, 0);
    EXPECT_EQ(anim().getFloat("speed"), 0);
    enemy->transform().setPosition({0, 0, GetParam().range});
    frame();
    EXPECT_TRUE(isAttack()) << "an attack within range still starts";
}

// The bosses run their chase step on every free frame, the strike's frame included, and
// close the weapon in it; the ninja's chase stops at its range and leaves the weapon be.
TEST_P(EnemyMelee, OnlyTheBossesChaseOnTheStrikeFrameAndSheatheWhileChasing) {
    put(3);
    frame();  // noticed
    EnemyWeapon* blade = enemy->componentInChildren<EnemyWeapon>();
    ASSERT_TRUE(blade);
    // The weapon's collider sits on the same child object as EnemyWeapon, and its enabled flag
    // tells whether the blade is out.
    auto& weapon = *blade->sceneObject().component<plat::CapsuleCollider>();
    weapon.setEnabled(true);  // a strike's blade still out
    frame();
    EXPECT_EQ(!weapon.enabled(), GetParam().reaimsAndSheathes) << "a chasing frame";
    // The bosses have just switched the collider off, so it is switched on again to give the
    // second check the same starting state.
    weapon.setEnabled(true);
    enemy->transform().setPosition({0, 0, GetParam().range});
    frame();
    // Makes sure the frame really was a strike's frame; otherwise the next check would only repeat
    // the chasing case.
    ASSERT_TRUE(isAttack());
    EXPECT_EQ(!weapon.enabled(), GetParam().reaimsAndSheathes) << "the strike's frame";
}

// The lambda names each instance after its kind. GoogleTest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyMelee, testing::Values(
    MeleeCase{"Ninja", 7, 1.2f, false}, MeleeCase{"Boss1", 8, 1.8f, true},
    MeleeCase{"Boss2", 8, 2, true}),
    [](const auto& info) { return std::string(info.param.kind); });

// --- attack choices -------------------------------------------------------------------------

// Drives the per-frame step by hand so the animator never takes a trigger up.
struct EnemyChoices : test::Arena, testing::Test {
    // Starts the given number of attacks one after another and returns how often each listed
    // trigger was set. A trigger missing from the list goes uncounted, which shows up as a sum
    // below the number of attacks.
    template <class K>
    std::map<std::string, int> draw(const char* path, int attacks, std::vector<const char*> triggers) {
        // A fixed seed gives the same draws on each run, so the share checks cannot fail by chance
        // now and then.
        plat::Random::seed(20261222);
        plat::SceneObject* e = spawn(path, {0, 0, 1});
        frame();
        K& k = *e->component<K>();
        std::map<std::string, int> counts;
        for (int i = 0; i < attacks; ++i) {
            // Clearing the flag makes the enemy free to attack again at once, without waiting 1.5
            // s for startagain. The call that each attack leaves pending is cancelled too, or
            // thousands would pile up.
            setField(k, "isAttack", false);
            k.cancelCalls();
            k.onFrame();
            for (const char* t : triggers) {
                // A trigger not yet taken up reads as true. It is reset after counting so that the
                // next round sees only its own pick.
                if (k.anim->getBool(t)) ++counts[t];
                k.anim->resetTrigger(t);
            }
        }
        return counts;
    }
};

TEST_F(EnemyChoices, Boss1PicksAttackFourInTenAndJumpAttackSixInTen) {
    const int n = 3000;
    auto c = draw<Boss1>("templates/Boss1.json", n, {"attack", "jumpAttack"});
    EXPECT_EQ(c["attack"] + c["jumpAttack"], n) << "exactly one trigger per attack";
    // With 3000 draws the standard deviation of this share is about 0.009, so 0.03 leaves more
    // than three of them; it allows 1110 to 1290 attacks.
    EXPECT_NEAR(c["attack"] / double(n), 0.4, 0.03);
    EXPECT_NEAR(c["jumpAttack"] / double(n), 0.6, 0.03);
}

TEST_F(EnemyChoices, Boss2PicksAttackJumpAttackAndSkillFourThreeAndThreeInTen) {
    const int n = 3000;
    auto c = draw<Boss2>("templates/Boss2.json", n, {"attack", "jumpAttack", "skill"});
    EXPECT_EQ(c["attack"] + c["jumpAttack"] + c["skill"], n);
    EXPECT_NEAR(c["attack"] / double(n), 0.4, 0.03);
    EXPECT_NEAR(c["jumpAttack"] / double(n), 0.3, 0.03);
    EXPECT_NEAR(c["skill"] / double(n), 0.3, 0.03);
}

TEST_F(EnemyChoices, Boss2SkillCallsFiveStrikesOnItsFivePointsInTheSameFrame) {
    // 30 is far beyond the boss's notice distance of 8, so it starts no attack of its own that
    // could add strikes.
    plat::SceneObject* e = spawn("templates/Boss2.json", {0, 0, 30});
    frame();
    Boss2& b = *e->component<Boss2>();
    auto strikes = [&] {
        std::vector<plat::SceneObject*> out;
        for (plat::SceneObject* r : world.roots())
            if (r->name == "Thunder") out.push_back(r);
        return out;
    };
    b.Skill();
    auto s = strikes();
    // Has to be fatal, since the loop below indexes five entries.
    ASSERT_EQ(s.size(), 5u);
    // Pairs strike i with point i, so the strikes must be created in the order of trans and the
    // roots listed in that order.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(glm::distance(s[i]->transform().position(), b.trans[i]->position()), 0, 1e-5f);
        EXPECT_EQ(s[i]->parent(), nullptr) << "at the scene root";
    }
}

TEST_F(EnemyChoices, PendingAttackTriggersAreDroppedBeyondTheResetDistance) {
    struct Row { const char* path; float keep, drop; };
    // The distance itself still keeps the triggers; a tenth more drops them. Both keep values lie
    // outside the boss's attack range, so onFrame() starts no attack that would set a trigger
    // itself.
    for (Row r : {Row{"templates/Boss1.json", 3, 3.1f}, Row{"templates/Boss2.json", 4, 4.1f}}) {
        plat::SceneObject* e = spawn(r.path, {0, 0, r.keep});
        frame();
        // Relies on the enemy's own behaviour being the last component in its template.
        plat::Behaviour* k = static_cast<plat::Behaviour*>(e->components().back().get());
        plat::Animator& a = *e->component<plat::Animator>();
        a.setTrigger("attack");
        a.setTrigger("jumpAttack");
        k->onFrame();
        EXPECT_TRUE(a.getBool("attack") && a.getBool("jumpAttack")) << r.path << " at " << r.keep;
        e->transform().setPosition({0, 0, r.drop});
        k->onFrame();
        EXPECT_FALSE(a.getBool("attack") || a.getBool("jumpAttack")) << r.path << " at " << r.drop;
        destroy(e);
        frame();
    }
}

// --- Boss1's roll -------------------------------------------------------------------------

TEST_F(EnemyChoices, Boss1RollsAtMostOncePerAttackAndOnlyWithThePlayerWithinThree) {
    plat::Random::seed(7);
    int rolls = 0, attacks = 0, farRolls = 0;
    for (int trial = 0; trial < 200; ++trial) {
        plat::SceneObject* e = spawn("templates/Boss1.json", {0, 0, 1.5f});
        frame();
        Boss1& b = *e->component<Boss1>();
        // Odd trials are the far ones, which gives 100 near and 100 far attacks.
        const bool far = trial % 2 == 1;
        b.onFrame();  // attack start
        ASSERT_TRUE(test::fieldOf<bool>(b, "isAttack"));
        ++attacks;
        // 3.2 is just beyond the roll's limit of 3, and the attack already under way goes on.
        if (far) e->transform().setPosition({0, 0, 3.2f});
        b.onFrame();  // the latest draw and distance
        b.startagain();
        b.startagain();  // a second call in the same attack never rolls again
        const bool rolled = test::fieldOf<bool>(b, "isRoll");
        rolls += rolled;
        farRolls += rolled && far;
        destroy(e);
        frame();
    }
    EXPECT_EQ(farRolls, 0);
    // Far attacks add no rolls, so the sum is divided by the 100 near ones: 48 to 72 rolls pass.
    // If both startagain calls had their own 6-in-10 chance, the share would be near 1 − 0.4 × 0.4
    // = 0.84 and fail.
    EXPECT_NEAR(rolls / (attacks / 2.0), 0.6, 0.12) << "6 in 10 of the near attacks";
}

TEST_F(EnemyChoices, Boss1RollPushesItBackwardsAlongItsOwnBack) {
    plat::Random::seed(1);
    plat::SceneObject* e = spawn("templates/Boss1.json", {0, 0, 1.5f});
    e->transform().lookAt({3, 0, 1.5f});  // facing +x: the back is -x
    frame();
    Boss1& b = *e->component<Boss1>();
    // A roll is a matter of chance, so attacks are repeated until one ends in a roll. Both flags
    // are cleared each time, as either left set would spoil the next try.
    for (int i = 0; i < 50 && !test::fieldOf<bool>(b, "isRoll"); ++i) {
        setField(b, "isAttack", false);
        setField(b, "isRoll", false);
        b.onFrame();
        b.startagain();
    }
    ASSERT_TRUE(test::fieldOf<bool>(b, "isRoll"));
    const glm::vec3 v = b.rigi->velocity();
    EXPECT_NEAR(v.x, -6, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);

    // The roll is a short glide that dies away: about 2 units, nearly all of it within a
    // second, and nothing more after that (it once slid on at full speed for good).
    const glm::vec3 from = e->transform().position();
    seconds(1);
    // Start minus current position, so that travel towards -x counts as positive.
    const float rolled = from.x - e->transform().position().x;
    EXPECT_GT(rolled, 1.8f);
    EXPECT_LT(rolled, 3);
    EXPECT_LT(glm::length(b.rigi->velocity()), 0.5f);
    playerObject().transform().setPosition({0, 0, -20});  // out of reach: no second roll
    seconds(2);
    EXPECT_LT(from.x - e->transform().position().x, 2.1f) << "at rest";
    EXPECT_NEAR(e->transform().position().z, 1.5f, 1e-3f) << "straight back";
}

TEST_F(EnemyChoices, Boss1DyingMidAttackStillRunsItsPendingStartagain) {
    plat::SceneObject* e = spawn("templates/Boss1.json", {0, 0, 1.5f});
    frame();
    Boss1& b = *e->component<Boss1>();
    ASSERT_TRUE(test::fieldOf<bool>(b, "isAttack"));
    b.AttackEnter();
    // Death is only noticed in the frame that follows, while the startagain from the attack is
    // still pending.
    b.cs->setHp(0);
    frame();
    ASSERT_TRUE(b.isDie);
    b.AttackEnter();  // an event of the attack clip still under way
    // Just past the 1.5 s delay of startagain, counted from the attack's start or a little later.
    seconds(1.55f);
    EXPECT_FALSE(test::fieldOf<bool>(b, "isAttack")) << "startagain ran on the dying boss";
    EXPECT_FALSE(b.weaponCc->enabled()) << "and closed the weapon again";
}

// The knock-back is a short, damped step back along the last weapon hit's direction (its
// horizontal part), though the position freeze holds the body's own velocity at zero.
TEST_F(EnemyChoices, NinjaKnockBackFollowsTheLastWeaponHitAndIsNothingBeforeOne) {
    // At 30 the ninja notices nobody, so any movement comes from AddForce() alone.
    plat::SceneObject* e = spawn("templates/Ninja.json", {0, 0, 30});
    frame();
    Ninja& n = *e->component<Ninja>();
    // Comparing with the full mask requires every position axis to be frozen; a plain non-zero
    // test would pass with just one.
    ASSERT_EQ(n.rigi->constraints & plat::RigidBody::kFreezePosition, plat::RigidBody::kFreezePosition);
    n.AddForce();
    seconds(0.5f);
    EXPECT_EQ(e->transform().position(), glm::vec3(0, 0, 30)) << "no hit yet: no direction";

    // Normalised this is about (0, 0.51, 0.86). The upward part is there to show that it gets
    // dropped.
    n.forceDir = glm::normalize(glm::vec3(0, 0.6f, 1));
    n.AddForce();
    seconds(0.2f);
    const glm::vec3 early = e->transform().position();
    seconds(0.5f);
    const glm::vec3 settled = e->transform().position();
    const float back = settled.z - 30;
    EXPECT_GT(back, 0.3f) << "visible";
    EXPECT_LT(back, 0.6f) << "well under a unit";
    EXPECT_GT(early.z - 30, 0.85f * back) << "most of it within a fifth of a second";
    EXPECT_NEAR(settled.x, 0, 1e-5f);
    EXPECT_NEAR(settled.y, 0, 1e-5f) << "along the ground only";
    seconds(1);
    // Compared exactly: the step must have ended, not merely become too slow to see.
    EXPECT_EQ(e->transform().position(), settled) << "no sliding on";
    EXPECT_EQ(n.rigi->velocity(), glm::vec3(0));
}

}  // namespace
