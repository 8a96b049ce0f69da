/*
 * Puts six enemy kinds through the same hits and checks damage, experience, haptic pulse, animator
 * triggers, damage-over-time flags and knock-back direction, with a table for what differs. The
 * parameterised tests call the kind's hit handler directly through the Kind accessors, and step no
 * frame after the hit, so they see its immediate result. SetUp fixes the numbers the expectations
 * build on: 10 health, no defence, a player attack of 3 and thunder damage of 4. The last test
 * instead lets the physics find the contact.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/Haptics.h"
#include "ui/UIManager.h"

namespace {

using test::Kind;

constexpr float kExpFactor = 0.8f;  // the player's experience multiplier without a SceneSetting

// What differs per kind in taking a hit.
struct IntakeCase {
    Kind kind;
    bool pulseAfterDamage;      // the pulse comes after damage and experience (else before both)
    bool lethalWeaponSetsDie;   // a lethal weapon hit sets "die" (else no trigger at all)
    bool thunderReacts;         // a thunder ball sets "hit" / "die"
    bool ballsReact;            // fire and poison balls set "hit" / "die" too
    // Shows only when a second hit lands after a lethal one and before the death step.
    bool payOnlyWhileAlive;     // a weapon hit on an enemy already at 0 pays nothing
    // None is also what a kind without a forceDir member gives.
    enum Dir { None, ClosestPoint, AwayFromPlayer } dir;
};

void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.kind.name; }

class EnemyHitIntake : public test::Arena, public testing::TestWithParam<IntakeCase> {
protected:
    plat::SceneObject* enemy = nullptr;
    plat::SceneObject* sword = nullptr;

    void SetUp() override {
        enemy = spawn(kind().templatePath(), {0, 0, 30});
        ASSERT_TRUE(enemy);
        // Lets the enemy start up before its stats are changed, so start-up cannot overwrite the
        // values set below.
        frame();
        sword = world.createObject("Sword");
        sword->layer = plat::Layers::fromName("PlayerWeapon");
        sword->transform().setPosition({0, 1, 28});
        // The counter is static, so pulses from an earlier test in the same process would
        // otherwise be counted here.
        plat::Haptics::resetCount();
        cs().setDef(0);
        cs().setHp(10);
        playerStats->setAttack(3);
        playerStats->setThunderBallDam(4);
    }
    // The rumble callback is static as well and can hold references into the finished test; a
    // later pulse would then call it on dead objects.
    void TearDown() override { plat::Haptics::setRumble({}); }

    const Kind& kind() const { return GetParam().kind; }
    CharacterState& cs() { return kind().cs(*enemy); }
    plat::Animator& anim() { return kind().anim(*enemy); }
    // A trigger that has been set reads as true until it is reset or used up, so tests that check
    // triggers after more than one hit clear them in between.
    bool trigger(const char* t) { return anim().getBool(t); }
    void clearTriggers() {
        for (const char* t : {"hit", "die"}) anim().resetTrigger(t);
    }
    // The tag alone makes it a ball. It needs no collider, because the tests hand it straight to
    // the hit handler.
    plat::SceneObject& ball(const char* tag) {
        plat::SceneObject* b = world.createObject(tag);
        b->tag = tag;
        return *b;
    }
    void hit(plat::SceneObject& other) { kind().hit(*enemy, other); }
};

TEST_P(EnemyHitIntake, WeaponHitDealsAttackPaysItAndReacts) {
    hit(*sword);
    EXPECT_FLOAT_EQ(cs().Hp(), 7);
    // 3 × 0.8 = 2.4.
    EXPECT_FLOAT_EQ(playerStats->Exp(), 3 * kExpFactor);
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    EXPECT_TRUE(trigger("hit"));
    EXPECT_FALSE(trigger("die"));
}

TEST_P(EnemyHitIntake, PulseComesAtTheKindsPlaceInTheOrder) {
    // Neither value can come from the hit, so if the callback never runs, both branches below
    // fail.
    float hpAtPulse = -100, expAtPulse = -100;
    // Runs in the middle of the hit, so what it reads tells which steps came before the pulse: 7
    // health and 2.4 experience if damage was first, 10 and 0 if the pulse was.
    plat::Haptics::setRumble([&] {
        hpAtPulse = cs().Hp();
        expAtPulse = playerStats->Exp();
    });
    hit(*sword);
    if (GetParam().pulseAfterDamage) {
        EXPECT_FLOAT_EQ(hpAtPulse, 7);
        EXPECT_FLOAT_EQ(expAtPulse, 3 * kExpFactor);
    } else {
        EXPECT_FLOAT_EQ(hpAtPulse, 10);
        EXPECT_FLOAT_EQ(expAtPulse, 0);
    }
}

TEST_P(EnemyHitIntake, LethalWeaponHitPaysInFullAndReactsPerKind) {
    playerStats->setAttack(50);  // overkill: 10 health left
    hit(*sword);
    // Health is not clamped at 0: 10 - 50 = -40.
    EXPECT_FLOAT_EQ(cs().Hp(), -40);
    EXPECT_FLOAT_EQ(playerStats->Exp(), 50 * kExpFactor) << "the raw number, not the health taken";
    EXPECT_FALSE(trigger("hit"));
    EXPECT_EQ(trigger("die"), GetParam().lethalWeaponSetsDie);
}

TEST_P(EnemyHitIntake, DamageUnderTheDefenceStillPaysFully) {
    cs().setDef(5);
    hit(*sword);
    // Attack 3 against defence 5 would be -2. The damage stops at 0 instead of healing the enemy,
    // while the experience still follows the raw 3.
    EXPECT_FLOAT_EQ(cs().Hp(), 10);
    EXPECT_FLOAT_EQ(playerStats->Exp(), 3 * kExpFactor);
}

TEST_P(EnemyHitIntake, SecondHitBeforeTheDeathStepIsStillTaken) {
    playerStats->setAttack(10);
    hit(*sword);  // lethal: health 0, but the death step has not run
    hit(*sword);
    // No frame runs between the hits, so the flag that turns contacts away is still false when the
    // second one lands.
    EXPECT_FALSE(kind().isDie(*enemy));
    EXPECT_FLOAT_EQ(cs().Hp(), -10) << "the second hit deals damage again";
    // The first hit pays for every kind, as health was 10 when it landed. The second finds health
    // at 0, so the experience ends at 10 × 0.8 = 8 for a kind that pays only while alive and at 20
    // × 0.8 = 16 for the others.
    const float paid = GetParam().payOnlyWhileAlive ? 10 : 20;
    EXPECT_FLOAT_EQ(playerStats->Exp(), paid * kExpFactor);
    EXPECT_EQ(plat::Haptics::pulseCount(), 2);
}

TEST_P(EnemyHitIntake, ThunderBallDealsAndPaysItsDamageAndReactsPerKind) {
    hit(ball("ThunderBall"));
    EXPECT_FLOAT_EQ(cs().Hp(), 6);
    EXPECT_FLOAT_EQ(playerStats->Exp(), 4 * kExpFactor);
    EXPECT_EQ(plat::Haptics::pulseCount(), 0);
    EXPECT_EQ(trigger("hit"), GetParam().thunderReacts);
    EXPECT_FALSE(trigger("die"));

    // A "hit" left over from the first ball would make the check after the killing ball fail.
    clearTriggers();
    // The first ball left 6 health, so 20 is lethal.
    playerStats->setThunderBallDam(20);
    hit(ball("ThunderBall"));
    EXPECT_FALSE(trigger("hit"));
    EXPECT_EQ(trigger("die"), GetParam().thunderReacts) << "a killing thunder ball sets die at once";
}

TEST_P(EnemyHitIntake, FireAndPoisonBallsOnlyRequestTheirDamageOverTime) {
    hit(ball("FireBall"));
    // The ball only raises a flag. The damage belongs to a routine that needs frames, and none is
    // stepped here, so health stays at 10 and no experience is paid.
    EXPECT_TRUE(kind().fire(*enemy));
    EXPECT_FALSE(kind().poisoning(*enemy));
    EXPECT_EQ(trigger("hit"), GetParam().ballsReact);
    clearTriggers();
    hit(ball("PoiBall"));
    EXPECT_TRUE(kind().poisoning(*enemy));
    EXPECT_EQ(trigger("hit"), GetParam().ballsReact);
    EXPECT_FLOAT_EQ(cs().Hp(), 10) << "no damage until the routine ticks";
    EXPECT_FLOAT_EQ(playerStats->Exp(), 0);

    clearTriggers();
    // Health at 0 with the death flag still false is the gap between a lethal hit and the death
    // step. The ball deals no damage on contact, so the test has to set this state itself.
    cs().setHp(0);
    hit(ball("FireBall"));
    EXPECT_EQ(trigger("die"), GetParam().ballsReact);
}

TEST_P(EnemyHitIntake, KnockBackDirectionIsRecordedPerKind) {
    hit(*sword);
    const auto dir = kind().forceDir(*enemy);
    switch (GetParam().dir) {
        case IntakeCase::None: EXPECT_FALSE(dir); break;
        case IntakeCase::AwayFromPlayer:
            ASSERT_TRUE(dir);
            // The enemy stands at z 30, straight ahead of the player along z, so away from the
            // player is +z.
            EXPECT_NEAR(glm::distance(*dir, glm::vec3(0, 0, 1)), 0, 1e-5f);
            break;
        case IntakeCase::ClosestPoint:
            // The test passes the sword's position as the closest point: (0, 1, 28) normalized
            // as a vector from the world origin.
            ASSERT_TRUE(dir);
            EXPECT_NEAR(glm::distance(*dir, glm::normalize(glm::vec3(0, 1, 28))), 0, 1e-5f);
            break;
    }
}

TEST_P(EnemyHitIntake, DeadEnemyIgnoresEveryContact) {
    // The accessor returns a reference, so this sets the enemy's own flag. Health stays at 10,
    // which means the flag alone has to turn the contacts away.
    kind().isDie(*enemy) = true;
    hit(*sword);
    hit(ball("ThunderBall"));
    hit(ball("FireBall"));
    hit(ball("PoiBall"));
    EXPECT_FLOAT_EQ(cs().Hp(), 10);
    EXPECT_FLOAT_EQ(playerStats->Exp(), 0);
    EXPECT_EQ(plat::Haptics::pulseCount(), 0);
    EXPECT_FALSE(kind().fire(*enemy) || kind().poisoning(*enemy));
}

TEST_P(EnemyHitIntake, PulsesOnlyWhileTheHudsVibrationIsOn) {
    // The other tests add no UIManager and still expect pulses, so the switch can only silence
    // them when a HUD exists.
    UIManager* ui = world.createObject("UIManager")->addComponent<UIManager>();
    ASSERT_EQ(UIManager::Instance(), ui);
    ui->virBool = false;
    hit(*sword);
    EXPECT_EQ(plat::Haptics::pulseCount(), 0);
    EXPECT_FLOAT_EQ(cs().Hp(), 7) << "the hit itself is taken";
    ui->virBool = true;
    hit(*sword);
    // Only the second hit is counted; the first came with vibration off.
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
}

TEST_P(EnemyHitIntake, OtherCollidersAreIgnored) {
    plat::SceneObject* stick = world.createObject("Stick");
    // The player's body layer is not the weapon layer, and the object has no ball tag either.
    stick->layer = plat::Layers::fromName("Player");
    hit(*stick);
    EXPECT_FLOAT_EQ(cs().Hp(), 10);
    EXPECT_EQ(plat::Haptics::pulseCount(), 0);
}

// gtest builds this table while it registers the tests, before any arena exists, so the kind
// functions may only create callables and must not touch a world.
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyHitIntake, testing::Values(
    //         kind                 pulse after  lethal die  thunder  balls  pay alive  direction
    IntakeCase{test::ninja(),         false,      false,      true,    false, false, IntakeCase::ClosestPoint},
    IntakeCase{test::boss1(),         false,      true,       false,   false, false, IntakeCase::AwayFromPlayer},
    IntakeCase{test::boss2(),         false,      false,      false,   false, false, IntakeCase::None},
    IntakeCase{test::archer(),        true,       false,      true,    false, false, IntakeCase::AwayFromPlayer},
    IntakeCase{test::thunderMaster(), false,      false,      true,    false, true,  IntakeCase::AwayFromPlayer},
    IntakeCase{test::boss3(),         false,      false,      true,    true,  false, IntakeCase::None}),
    [](const auto& info) { return info.param.kind.name; });

}  // namespace

namespace {

// Through the physics: the player's sword volume touching the ninja's body and its open
// blade at once is one hit, and the blade's own contact reaches only the weapon.
TEST(EnemyHitThroughPhysics, SwordOverlappingBodyAndBladeCountsOnce) {
    test::Arena a;
    plat::SceneObject* e = a.spawn("templates/Ninja.json", {0, 0, 30});
    a.frame();
    Ninja& n = *e->component<Ninja>();
    n.cs->setHp(6);
    // Opens the blade directly instead of waiting for the clip event, so that body and blade can
    // both overlap the sword.
    n.AttackEnter();
    plat::Haptics::resetCount();
    plat::SceneObject* sword = a.world.createObject("Sword");
    sword->layer = plat::Layers::fromName("PlayerWeapon");
    sword->transform().setPosition({0, 1, 30});
    auto* box = sword->addComponent<plat::BoxCollider>();
    box->isTrigger = true;
    // The cube reaches 2 units each way from (0, 1, 30), so it spans z 28 to 32 around the ninja
    // at z 30.
    box->size = {4, 4, 4};
    a.frame();
    // 6 - 1 = 5. Counting body and blade separately would leave 4.
    EXPECT_FLOAT_EQ(n.cs->Hp(), 5) << "the player's Attack of 1, once";
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    // The sword has not moved, so a second frame shows that a lasting overlap does not hit again.
    a.frame();
    EXPECT_FLOAT_EQ(n.cs->Hp(), 5) << "entry, not stay";
}

}  // namespace
