/*
 * Checks four ground hazards copied from their templates: thunder, ice, a poison pool and burning
 * ground. Each runs on its own clock from the moment it is placed, so the tests wait to just
 * before and just after a limit and compare. Thunder measures the distance to the player, ice
 * wounds while the player stays inside, and the pool and the fire act on entering. Where exact
 * timing or a special state matters, the hazard is placed out of reach and its StayIn or Enter is
 * called directly.
 */
#include <gtest/gtest.h>

#include "game/enemies/Arena.h"
#include "platform/time/Time.h"
#include "projectiles/FireGround.h"
#include "projectiles/Ice.h"
#include "projectiles/Thunder.h"
#include "projectiles/Venom.h"

namespace {

struct Hazards : test::Arena, testing::Test {
    // Returns a reference that turns false once the hazard removes itself, which is how the tests
    // see the end of its life. The position is set before the first frame, so the hazard does
    // nothing at the template's own place.
    plat::Ref<plat::SceneObject> place(const char* name, glm::vec3 at) {
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate(std::string("templates/") + name + ".json", &error);
        EXPECT_TRUE(t) << error;
        plat::SceneObject* o = world.instantiate(*t);
        o->transform().setPosition(at);
        return o;
    }
    float hp() const { return playerStats->Hp(); }
    void movePlayer(glm::vec3 p) { playerObject().transform().setPosition(p); }
};

// --- thunder ------------------------------------------------------------------------------

struct StrikeCase {
    // Measured from the strike, which the test places at the origin.
    glm::vec3 player;
    bool hurt;
};

class ThunderStrike : public Hazards, public testing::WithParamInterface<StrikeCase> {};

TEST_P(ThunderStrike, HurtsOnceAtTwoSecondsWhenStrictlyCloserThanOneAndAHalf) {
    movePlayer(GetParam().player);
    plat::Ref<plat::SceneObject> t = place("Thunder", {0, 0, 0});
    frame();
    Thunder& th = *t->component<Thunder>();
    EXPECT_FALSE(th.ps->activeLocally()) << "nothing shows before the strike";
    // With the frame above this is about 1.97 s, just before the strike. The next waits lead to
    // 2.07 s and 2.37 s, the last still within the strike, so a second wound would show.
    seconds(1.95f);
    EXPECT_FLOAT_EQ(hp(), 100);
    EXPECT_FALSE(th.ps->activeLocally());
    seconds(0.1f);
    EXPECT_TRUE(th.ps->activeLocally()) << "the strike shows whether or not it hurts";
    EXPECT_FLOAT_EQ(hp(), GetParam().hurt ? 97 : 100);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(hp(), GetParam().hurt ? 97 : 100) << "at most once";
}

INSTANTIATE_TEST_SUITE_P(Distances, ThunderStrike, testing::Values(
    StrikeCase{{1.4f, 0, 0}, true},
    StrikeCase{{1.5f, 0, 0}, false},       // the edge is outside
    StrikeCase{{0, 0, 0}, true},
    StrikeCase{{1.0f, 1.2f, 0}, false},    // 1.56 away: height counts
    StrikeCase{{0.9f, 1.0f, 0.3f}, true})); // 1.38 away

TEST_F(Hazards, ThunderHitsAPlayerWhoWalksInDuringTheStrikeAndIsGoneAtTwoAndAHalf) {
    movePlayer({5, 0, 0});
    plat::Ref<plat::SceneObject> t = place("Thunder", {0, 0, 0});
    // 2.2 s is inside the strike, which lasts from 2 to 2.5 s, but the player is still 5 away.
    seconds(2.2f);
    EXPECT_FLOAT_EQ(hp(), 100);
    movePlayer({1, 0, 0});
    frame();
    EXPECT_FLOAT_EQ(hp(), 97);
    // The waits end at about 2.42 and 2.57 s, on both sides of the removal.
    seconds(0.2f);
    EXPECT_TRUE(t);
    seconds(0.15f);
    EXPECT_FALSE(t);
}

TEST_F(Hazards, ThunderStandsStillWhileGameTimeIsStopped) {
    plat::Ref<plat::SceneObject> t = place("Thunder", {0, 0, 0});
    seconds(1.9f);
    plat::Time::setTimeScale(0);
    // Three seconds would be more than enough for the strike if stopped time still counted.
    seconds(3);
    EXPECT_FLOAT_EQ(hp(), 100);
    EXPECT_TRUE(t);
    plat::Time::setTimeScale(1);
    // Brings game time from 1.9 to 2.1 s, so the strike goes on from where it was held.
    seconds(0.2f);
    EXPECT_FLOAT_EQ(hp(), 97);
}

// --- ice ----------------------------------------------------------------------------------

struct WindowCase {
    float time;
    bool hurts;
};

class IceWindow : public Hazards, public testing::WithParamInterface<WindowCase> {};

TEST_P(IceWindow, WoundsOnlyBetweenHalfASecondAndOneSecondBothIncluded) {
    plat::Ref<plat::SceneObject> o = place("Ice", {0, 0, 20});  // out of reach: the test drives it
    frame();
    Ice& ice = *o->component<Ice>();
    // Writes the hazard's clock directly, which allows limits such as 0.49 and 0.5 that whole
    // frames would not meet exactly.
    ice.time = GetParam().time;
    ice.StayIn(playerObject());
    EXPECT_FLOAT_EQ(hp(), GetParam().hurts ? 97 : 100);
    // The mark that stops a second wound may be set only together with a wound. Set by a stay that
    // came too early, it would use up the hit.
    EXPECT_EQ(ice.isDamage, GetParam().hurts);
}

// Values sit on both limits and 0.01 outside them, so a change from an inclusive to a strict
// comparison fails a row.
INSTANTIATE_TEST_SUITE_P(Times, IceWindow, testing::Values(
    WindowCase{0.49f, false}, WindowCase{0.5f, true}, WindowCase{0.75f, true},
    WindowCase{1.0f, true}, WindowCase{1.01f, false}, WindowCase{1.9f, false}));

TEST_F(Hazards, IceUnderThePlayerHurtsOnceAtTheFirstStepOfTheWindowAndGoesAtTwoSeconds) {
    plat::Ref<plat::SceneObject> o = place("Ice", {0, 0, 0});
    // -1 stands for not hurt yet. Only the first frame with lost health is stored.
    float hurtAt = -1;
    for (int i = 0; i < 200 && o; ++i) {
        frame();
        if (hurtAt < 0 && hp() < 100) hurtAt = o->component<Ice>()->time;
    }
    EXPECT_FLOAT_EQ(hp(), 97) << "once";
    EXPECT_GE(hurtAt, 0.5f);
    EXPECT_LT(hurtAt, 0.5f + 2 * kDt) << "at the first steps with t >= 0.5";
    EXPECT_FALSE(o) << "gone by 2 s";
}

TEST_F(Hazards, IceEnteredAfterItsWindowDoesNothing) {
    movePlayer({0, 0, 10});
    plat::Ref<plat::SceneObject> o = place("Ice", {0, 0, 0});
    ASSERT_TRUE(o);
    // Past the end of the window at 1 s. The further 0.8 s keep the player on the ice to about
    // 1.85 s, while it still exists.
    seconds(1.05f);
    movePlayer({0, 0, 0});
    seconds(0.8f);
    EXPECT_FLOAT_EQ(hp(), 100);
}

struct IceReactionCase {
    float hpBefore;
    bool attacking;
    const char* trigger;  // nullptr: none
};

class IceReaction : public Hazards, public testing::WithParamInterface<IceReactionCase> {};

TEST_P(IceReaction, HitOrDieTriggerUnlessASurvivingPlayerAttacks) {
    const auto c = GetParam();
    if (c.attacking) playerAttacks();
    // Makes sure the attack is really running or not; otherwise a row could pass for the wrong
    // reason.
    ASSERT_EQ(player->IsAttacking(), c.attacking);
    // The spike takes 3, so a start of 3 ends at 0 and a start of 50 survives.
    playerStats->setHp(c.hpBefore);
    plat::Ref<plat::SceneObject> o = place("Ice", {0, 0, 20});
    frame();
    Ice& ice = *o->component<Ice>();
    ice.time = 0.7f;
    ice.StayIn(playerObject());
    // The null check comes first because a std::string must not be built from a null pointer. Both
    // triggers are checked in each row, so setting the wrong one fails as well.
    EXPECT_EQ(playerAnim->getBool("hit"), c.trigger && std::string(c.trigger) == "hit");
    EXPECT_EQ(playerAnim->getBool("die"), c.trigger && std::string(c.trigger) == "die");
}

INSTANTIATE_TEST_SUITE_P(Cases, IceReaction, testing::Values(
    IceReactionCase{50, false, "hit"},
    IceReactionCase{50, true, nullptr},   // a surviving attacker plays no reaction
    IceReactionCase{3, false, "die"},
    IceReactionCase{3, true, "die"}));    // a killing spike sets die even mid-attack

// --- poison pool --------------------------------------------------------------------------

// The player's own status step takes a poisoning or burning request up in the frame it is
// made, so the tests watch the running flags.
TEST_F(Hazards, PoolPoisonsALivingPlayerOnEveryEntryForFiveSeconds) {
    // Starts outside, so that moving to the pool counts as entering it.
    movePlayer({0, 0, 10});
    plat::Ref<plat::SceneObject> o = place("Venom", {0, 0, 0});
    frame();
    movePlayer({0, 0, 0});
    seconds(0.1f);
    EXPECT_TRUE(player->isPoi);
    // The poisoning runs out within this wait although the player never left the pool.
    seconds(2.5f);
    EXPECT_FALSE(player->isPoi || player->poisoning) << "entry, not stay: one poisoning";
    movePlayer({0, 0, 10});
    seconds(0.1f);
    movePlayer({0, 0, 0});
    seconds(0.1f);
    EXPECT_TRUE(player->isPoi) << "entering again asks again";
    // About 4.8 s after the pool was placed; the next wait passes 5 s.
    seconds(2.0f);
    EXPECT_TRUE(o);
    seconds(0.3f);
    EXPECT_FALSE(o) << "DES at 5 s";
}

TEST_F(Hazards, PoolLeavesADeadPlayerAndOtherCollidersAlone) {
    plat::Ref<plat::SceneObject> o = place("Venom", {0, 0, 20});
    frame();
    Venom& v = *o->component<Venom>();
    plat::SceneObject* rock = world.createObject("Rock");
    // Calls Enter directly with an object that is not the player, so the player must stay
    // unaffected.
    v.Enter(*rock);
    EXPECT_FALSE(player->poisoning);
    // No health means dead. No frame runs before the check, so the request flag would still be
    // visible if Enter had set it.
    playerStats->setHp(0);
    v.Enter(playerObject());
    EXPECT_FALSE(player->poisoning);
}

// --- burning ground -----------------------------------------------------------------------

TEST_F(Hazards, FireGroundLightsAtTwoSecondsAndBurnsOnlyThoseWhoStepInAfter) {
    plat::Ref<plat::SceneObject> o = place("FireGround", {0, 0, 0});  // the player stands on it
    frame();
    FireGround& f = *o->component<FireGround>();
    EXPECT_FALSE(f.ps->activeLocally());
    // About 1.92 s, still unlit; the next wait leads to 2.12 s, just after it lights.
    seconds(1.9f);
    EXPECT_FALSE(f.fire);
    seconds(0.2f);
    EXPECT_TRUE(f.fire);
    EXPECT_TRUE(f.ps->activeLocally());
    seconds(0.5f);
    EXPECT_FALSE(player->fire || player->isFire) << "standing on it when it lit is not stepping in";
    // Leaving and returning makes a new entry, this time onto lit ground.
    movePlayer({0, 0, 10});
    seconds(0.1f);
    movePlayer({0, 0, 0});
    seconds(0.1f);
    EXPECT_TRUE(player->isFire);
    // Brings the total to about 5.1 s, past the ground's life.
    seconds(2.3f);
    EXPECT_FALSE(o) << "DES at 5 s";
}

TEST_F(Hazards, UnlitFireGroundAndDeadPlayersAreNotSetBurning) {
    plat::Ref<plat::SceneObject> o = place("FireGround", {0, 0, 20});
    frame();
    FireGround& f = *o->component<FireGround>();
    f.Enter(playerObject());
    EXPECT_FALSE(player->fire) << "unlit";
    // Waits past the lighting at 2 s, so the second refusal is due to the player's death and not
    // to unlit ground.
    seconds(2.1f);
    playerStats->setHp(0);
    f.Enter(playerObject());
    EXPECT_FALSE(player->fire) << "dead";
}

}  // namespace
