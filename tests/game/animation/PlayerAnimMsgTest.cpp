/*
 * Exercises the receiver of the hero's attack animation events, mostly by calling its methods
 * directly, and the sword wave it can launch. The fixture sets a movement direction, a test fires
 * AttackEnter, and frames then let the dash run before positions are compared. The dash follows
 * the movement direction and the push follows the body's forward, so many tests put them on
 * different axes to measure each alone. One test goes through pointer input and the animator, and
 * the last runs a wave in a bare world.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/player/HeroWorld.h"
#include "player/JianQi.h"

namespace {

struct AnimMsg : testing::Test, test::HeroWorld {
    // Points the hero's movement along +x for the receiver's next per-frame read.
    void heading(glm::vec3 dir) {
        hero->_moveDir = dir;
        // Written directly because AttackEnter is often called before a frame has copied _moveDir
        // into t. Normalising a zero vector would give NaN, hence the length check.
        msg->t = glm::length(dir) > 0 ? glm::normalize(dir) : glm::vec3(0);
    }
    // Counts waves in the world. A template that carries the component is not counted, as the
    // sword wave test relies on.
    int waves() const { return int(world.findAll<JianQi>().size()); }
};

// Each dash step is half of SprintDis, so eight steps make four times it: with 1, 8 x 0.5 = 4. The
// heading's length of 50 has no effect, since the direction is normalised.
TEST_F(AnimMsg, AttackEnterOpensTheWindowAndDashesEightFramesForFourTimesSprintDis) {
    spawn();
    heading({50, 0, 0});
    msg->AttackEnter();
    EXPECT_TRUE(msg->weaponCc->enabled());
    EXPECT_NEAR(hero->transform().position().x, 0.5f, 1e-5f) << "the first step inside the event";
    // Seven steps are left after the event; the three extra frames show that the dash stops by
    // itself.
    frames(10);
    EXPECT_NEAR(hero->transform().position().x, 4 * stats->SprintDis(), 1e-4f);
    msg->AttackExit();
    EXPECT_FALSE(msg->weaponCc->enabled());
}

TEST_F(AnimMsg, TrailsWaitPausedAndPlayOnlyInTheAttackWindow) {
    spawn();
    EXPECT_FALSE(msg->ps1->isPlaying());
    EXPECT_FALSE(msg->ps2->isPlaying());
    msg->AttackEnter();
    EXPECT_TRUE(msg->ps1->isPlaying());
    EXPECT_TRUE(msg->ps2->isPlaying());
    frames(5);
    msg->AttackExit();
    // Only emission is checked after the exit, which leaves open whether particles already
    // released play on.
    EXPECT_FALSE(msg->ps1->isEmitting());
    EXPECT_FALSE(msg->ps2->isEmitting());
}

TEST_F(AnimMsg, StandingStillThereIsNoDashButTheForwardPushStillApplies) {
    spawn();
    heading({0, 0, 0});
    msg->AttackEnter();
    // No frame has run since the event, so the push has changed the velocity but not yet the
    // position.
    EXPECT_EQ(hero->transform().position(), glm::vec3(0));
    EXPECT_NEAR(msg->rigi->velocity().z, 5, 1e-4f) << "5 units per second along the body's forward";
    EXPECT_EQ(msg->rigi.get(), hero->component<plat::RigidBody>());
}

TEST_F(AnimMsg, TheForwardPushFollowsTheBodysOwnAxes) {
    spawn();
    // A quarter turn about y takes forward from +z to +x, so the push must appear in x and vanish
    // from z.
    hero->myRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    frames(1);  // the root takes myRotation
    heading({0, 0, 0});
    msg->AttackEnter();
    EXPECT_NEAR(msg->rigi->velocity().x, 5, 1e-4f);
    EXPECT_NEAR(msg->rigi->velocity().z, 0, 1e-4f);
}

TEST_F(AnimMsg, TwoAttackEntersWithinEightFramesDashAtDoubleRateWhileTheyOverlap) {
    spawn();
    heading({50, 0, 0});  // the dash goes along x, the push along the body's forward z
    msg->AttackEnter();
    // The first dash has now made four of its eight steps, so the second one starts while four are
    // still to come.
    frames(3);
    const float before = hero->transform().position().x;
    msg->AttackEnter();
    EXPECT_NEAR(hero->transform().position().x - before, 0.5f, 1e-5f);
    float x = hero->transform().position().x;
    frames(1);
    EXPECT_NEAR(hero->transform().position().x - x, 1, 1e-5f) << "both routines step this frame";
    frames(10);
    // Both dashes finish in full: 16 steps of 0.5 give 8.
    EXPECT_NEAR(hero->transform().position().x, 8 * stats->SprintDis(), 1e-4f);
}

TEST_F(AnimMsg, SteeringDuringTheDashBendsIt) {
    record->sprintDis = 2;
    spawn();
    heading({50, 0, 0});
    msg->AttackEnter();  // one step along +x
    // Only _moveDir changes here, so the bend shows that the receiver reads it again on each
    // frame.
    hero->_moveDir = {0, 0, 50};
    frames(10);          // seven steps along +z, read frame by frame
    const glm::vec3 p = hero->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    // A lower bound only, because the forward push moves the body along z on top of the seven dash
    // steps of 1.
    EXPECT_GT(p.z, 7 - 1e-3f);
}

TEST_F(AnimMsg, SprintDisSkillLengthensEveryLaterDashByAFifth) {
    record->sprintDis = 1;
    spawn();
    hero->SprintDis();
    heading({50, 0, 0});
    msg->AttackEnter();
    frames(10);
    // Four times 1.05: the skill raises a SprintDis of 1 by 0.05, which adds 0.2 units to the
    // dash.
    EXPECT_NEAR(hero->transform().position().x, 4.2f, 1e-4f);
}

TEST_F(AnimMsg, SwordWaveOnlyWithTheSkillOnePerAttackScaledByTheRangeAtTheSpawnPoint) {
    spawn();
    plat::SceneObject* wave = world.createTemplateObject("SwordWave");
    wave->transform().setLocalScale({1, 0.5f, 1});
    wave->addComponent<JianQi>();
    hero->jianqi = wave;
    heading({0, 0, 0});
    msg->AttackEnter();
    EXPECT_EQ(waves(), 0) << "no skill, no wave";
    hero->JianQi();
    msg->AttackEnter();
    // Stops the test here if no wave was made, since front() below needs at least one.
    ASSERT_EQ(waves(), 1);
    msg->AttackEnter();
    EXPECT_EQ(waves(), 2) << "one wave per attack";
    const plat::Transform& w = world.findAll<JianQi>().front()->transform();
    // The range's x scale is 2: the wave is 4 times its template's size.
    EXPECT_NEAR(w.localScale().x, 4, 1e-5f);
    EXPECT_NEAR(w.localScale().y, 2, 1e-5f);
    EXPECT_NEAR(glm::distance(w.position(), hero->jianqiTrans->position()), 0, 1e-5f);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(w.forward(), hero->jianqiTrans->forward()), 1, 1e-5f);
}

TEST_F(AnimMsg, WeaponSamllPutsTheWeaponAndTheRangeBackAndEndsTheCharge) {
    spawn();
    // The scales and the growth rate are moved off their resting values first, so the checks prove
    // a reset and not just an untouched start.
    hero->scaleSize = 1.4f;
    hero->changeSize = 0.05f;
    hero->wp->setLocalScale(glm::vec3(1.4f));
    hero->attackRange->setLocalScale({3, 1, 3});
    msg->WeaponSamll();
    EXPECT_FLOAT_EQ(hero->scaleSize, 1);
    EXPECT_FLOAT_EQ(hero->changeSize, 0);
    EXPECT_EQ(hero->wp->localScale(), hero->tempWeaponScale);
    EXPECT_EQ(hero->attackRange->localScale(), hero->tempAttackRangeScale);
}

TEST_F(AnimMsg, FollowsTheMovementDirectionNormalised) {
    spawn();
    // Set on the hero alone, without the heading helper, so that the receiver's own frame update
    // has to fill t. The vector's length is 50, giving 30/50 = 0.6 and 40/50 = 0.8.
    hero->_moveDir = {30, 0, 40};
    frames(1);
    EXPECT_NEAR(msg->t.x, 0.6f, 1e-5f);
    EXPECT_NEAR(msg->t.z, 0.8f, 1e-5f);
    hero->_moveDir = glm::vec3(0);
    frames(1);
    // Standing still must give an exact zero; a plain normalise would give NaN.
    EXPECT_EQ(msg->t, glm::vec3(0));
}

TEST_F(AnimMsg, AnAttackLeftBeforeItsExitEventKeepsTheWindowOpen) {
    spawn();
    // Press and release fall on separate frames, and the attack starts through the input path
    // instead of a direct call.
    world.input().queuePointerDown({10, 10});
    frames(1);
    world.input().queuePointerUp();
    frames(1);
    // Wait for AttackEnter, then cut the clip short with a hit.
    for (int i = 0; i < 60 && !msg->weaponCc->enabled(); ++i) frames(1);
    // The wait gives up after 60 frames, so a missing event fails here instead of hanging the
    // test.
    ASSERT_TRUE(msg->weaponCc->enabled());
    animator->crossFade("Hit", 0);
    frames(60);
    EXPECT_TRUE(msg->weaponCc->enabled()) << "only AttackExit closes it";
}

// --- sword wave -------------------------------------------------------------------------------

TEST(JianQiWave, FliesAlongItsForwardAndIsGoneAfterOneSecond) {
    plat::World world;
    plat::SceneObject* w = world.createObject("SwordWave");
    w->transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    auto* body = w->addComponent<plat::RigidBody>();
    // Keeps the flight level, so the velocity comes from the wave alone.
    body->gravity = false;
    auto* trigger = w->addComponent<plat::CapsuleCollider>();
    trigger->isTrigger = true;
    auto* wave = w->addComponent<JianQi>();
    // The reference turns false once the object is destroyed, so it can be tested after removal,
    // when the raw pointers must not be used.
    const plat::Ref<plat::SceneObject> alive = w;
    for (int i = 0; i < 30; ++i) world.frame(1.f / 60);
    EXPECT_EQ(wave->rigi.get(), body);
    EXPECT_NEAR(body->velocity().x, 5, 1e-3f) << "along its own forward (+x after the turn)";
    // At 5 units per second, 30 frames cover about 2.5 units; the bound of 2 leaves room for the
    // start.
    EXPECT_GT(w->transform().position().x, 2);
    // Brings the total to 58 frames, about 0.97 s, so the wave must still exist; three more make
    // 61, about 1.02 s, and it must be gone.
    for (int i = 0; i < 28; ++i) world.frame(1.f / 60);
    EXPECT_TRUE(alive);
    for (int i = 0; i < 3; ++i) world.frame(1.f / 60);
    EXPECT_FALSE(alive) << "removed once a second has passed";
}

}  // namespace
