/*
 * Drives a hero built in code through a fixed-step world and checks its controller: saved-record
 * loading, stick movement, charged attacks, experience, damage over time and the hit effect. A
 * test may first change the shared record or add scene objects; spawn then copies the template and
 * runs one frame, and stick, press, release and until advance the world from there. Time is
 * counted in frames of 1/60 s, so waits are exact numbers of steps and many expected values follow
 * from them. Several assertions depend on which frame a flag, a routine or an animator state
 * becomes visible in.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "levels/LevelManager.h"
#include "levels/SaveManager.h"
#include "platform/input/InputState.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "game/player/HeroWorld.h"

namespace {

using test::HeroWorld;

// Inheriting HeroWorld gives each test its own world and record. The hero itself does not exist
// until spawn is called, so a test can change the record or add objects before that, but must not
// touch hero, stats, msg or animator earlier: they are still null.
struct Hero : testing::Test, HeroWorld {
    // The joystick calls the controller once per frame, before the controller's own step.
    void stick(glm::vec2 dir, int n) {
        for (int i = 0; i < n; ++i) {
            hero->OnJoyStickInput(dir);
            world.frame(kDt);
        }
    }
    // Pointer events are queued, so a frame must run before the hero reacts. That frame is part of
    // the hold: pressing and then waiting 210 frames charges for 211.
    void press() { world.input().queuePointerDown({375, 667}); frames(1); }
    void release() { world.input().queuePointerUp(); frames(1); }
    std::string animState() const { return std::string(animator->currentState().name); }
    // Frames until the animator's current state is `name`, at most `limit`.
    bool until(const char* name, int limit = 120) {
        // The state is tested before a frame is run, so a state already reached costs no time. The
        // check after the loop covers a state entered on the last permitted frame. The default
        // limit is two seconds of game time.
        for (int i = 0; i < limit; ++i) {
            if (animator->currentState().isName(name)) return true;
            frames(1);
        }
        return animator->currentState().isName(name);
    }
};

// --- creation ---------------------------------------------------------------------------

TEST_F(Hero, CreationFindsItsPartsAndTheFirstFrameRegistersIt) {
    spawn();
    EXPECT_EQ(GameManager::Instance()->Player.get(), hero);
    EXPECT_EQ(hero->nav.get(), hero->component<plat::NavAgent>());
    EXPECT_EQ(hero->state.get(), child("State").component<CharacterState>()) << "the copy's, not the template's";
    EXPECT_EQ(hero->_animator.get(), child("Model").component<plat::Animator>());
    EXPECT_EQ(hero->tempAttackRangeScale, glm::vec3(2, 1, 2));
    EXPECT_FLOAT_EQ(hero->scaleSize, 1);
    EXPECT_EQ(hero->_animSpeedHash, plat::Animator::paramId("speed"));
    EXPECT_FLOAT_EQ(hero->_addition, 0.8f) << "no scene setting: the multiplier stays 0.8";
    EXPECT_FLOAT_EQ(stats->Hp(), 100);
}

// --- the delayed load of the saved record ---------------------------------------------------

struct SavedRecord : Hero {
    LevelManager* flow = nullptr;
    // The base class has already built the world here, so managers can be added to it, and they
    // exist before the hero is spawned. The store is emptied first so that the record written
    // below is the one entry the load can find. It names four fields on purpose; the others test
    // that a partial record leaves values alone.
    SavedRecord() {
        plat::Prefs::deleteAll();
        world.createObject("SaveManager")->addComponent<SaveManager>();
        flow = world.createObject("LevelManager")->addComponent<LevelManager>();
        plat::Prefs::setString("Player(Copy)", R"({"maxHp":120.0,"hp":30.0,"level":4,"fireBall":true})");
    }
    // The store outlives the world, so the record is removed again; otherwise a later test that
    // has a save manager could load it.
    ~SavedRecord() override { plat::Prefs::deleteAll(); }
};

TEST_F(SavedRecord, ReplacesTheWorkingRecordAFifthOfASecondAfterTheFirstFrame) {
    spawn();
    EXPECT_EQ(stats->Level(), 1) << "not yet";
    // Nine frames on top of the one in spawn make about 0.17 s, just short of the load. The six
    // frames of the next wait bring it to about 0.27 s, safely past it.
    seconds(0.15f);
    EXPECT_EQ(stats->Level(), 1);
    seconds(0.1f);
    EXPECT_EQ(stats->Level(), 4);
    EXPECT_FLOAT_EQ(stats->Hp(), 30) << "the saved health, no refill without a replay";
    EXPECT_TRUE(stats->FireBall());
    EXPECT_FLOAT_EQ(stats->Attack(), 1) << "fields the record does not name keep their values";
}

TEST_F(SavedRecord, AfterAReplayTheRecordIsLoadedFirstAndHealthThenFilled) {
    // The flag has to be set before the load runs. The saved health is 30 and the old maximum 100,
    // so the expected 120 comes out in one order only: filling before the load would end at 30, or
    // at 100 if the load left health alone.
    flow->hpMax = true;
    spawn();
    seconds(0.25f);
    EXPECT_FLOAT_EQ(stats->MaxHp(), 120);
    EXPECT_FLOAT_EQ(stats->Hp(), 120) << "full by the loaded maximum";
    EXPECT_FALSE(flow->hpMax) << "used once";
}

TEST_F(SavedRecord, StoppedGameTimeHoldsTheLoad) {
    spawn();
    world.clock().timeScale = 0;
    // Sixty frames would be a full second, five times the delay, if the wait ran on real time or
    // counted frames.
    frames(60);
    EXPECT_EQ(stats->Level(), 1);
    world.clock().timeScale = 1;
    seconds(0.25f);
    EXPECT_EQ(stats->Level(), 4);
}

// --- joystick and movement --------------------------------------------------------------

TEST_F(Hero, FullStickConvergesToFiftyAndWalksAtFourPointTwoUnitsPerSecond) {
    spawn();
    // A frame keeps 1 - 5/60, about 0.917, of the remaining difference. After 120 frames some
    // 0.00003 of it is left, which is 0.0015 of 50 and within the 0.01 tolerance.
    stick({0, 50}, 120);  // two seconds: the smoothing has long converged
    EXPECT_NEAR(glm::length(hero->_moveDir), 50, 0.01f);
    EXPECT_NEAR(hero->_moveDir.z, 50, 0.01f) << "stick up is away from the camera (+z with no camera turn)";
    EXPECT_NEAR(hero->clampAnimSpeed, 1, 1e-4f);
    EXPECT_NEAR(animator->getFloat("speed"), 1, 1e-4f);
    const float z0 = hero->transform().position().z;
    // The start position was taken after convergence, so this second is walked at full speed: 50 ×
    // 0.07 × 1.2 = 4.2 units.
    stick({0, 50}, 60);
    EXPECT_NEAR(hero->transform().position().z - z0, 4.2f, 0.1f);
    // The model turns to the movement; the root keeps its rotation.
    EXPECT_NEAR(glm::dot(hero->model->forward(), glm::vec3(0, 0, 1)), 1, 1e-3f);
    EXPECT_EQ(hero->transform().rotation(), hero->myRotation);
}

// A full stick gives 50 × 0.07 = 3.5 units per second before the speed factor. The factors 1.2,
// 1.7 and 1.9 therefore give 4.2, 5.95 and 6.65; the first step is larger because the unboosted
// walk does not use the record's value.
struct WalkCase {
    int speedUps;       // SpeedUp takes before walking
    float unitsPerSec;  // 50 × 0.07 × speed
};

class WalkSpeed : public Hero, public testing::WithParamInterface<WalkCase> {};

TEST_P(WalkSpeed, FullStickWalksAtTheSpeedFactorOfTheStatusStep) {
    const WalkCase c = GetParam();
    spawn();
    for (int i = 0; i < c.speedUps; ++i) hero->SpeedUp();
    stick({0, 50}, 120);
    const float z0 = hero->transform().position().z;
    stick({0, 50}, 120);
    // The distance covers 120 frames, so it is halved to get units per second.
    EXPECT_NEAR((hero->transform().position().z - z0) / 2, c.unitsPerSec, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkSpeed, testing::Values(
    WalkCase{0, 4.2f},     // 1.2 whatever the record's Speed (1.5) says
    WalkCase{1, 5.95f},    // Speed 1.7
    WalkCase{2, 6.65f}));  // Speed 1.9

TEST_F(Hero, StickPastTheRadiusIsCutToFiftyAndReleasedStickDecaysUntilMovementStops) {
    spawn();
    stick({300, 0}, 120);
    EXPECT_NEAR(glm::length(hero->_moveDir), 50, 1e-3f) << "longer offsets are cut to the radius";
    EXPECT_GT(hero->clampAnimSpeed, 0.99f);
    // Released: the joystick sends zero; each frame keeps (1 - 5 dt) of the vector.
    const float before = glm::length(hero->_moveDir);
    // From 50 one frame leaves about 45.8. At this rate it takes 27 frames to fall to 5, the
    // length at which walking stops.
    stick({0, 0}, 1);
    EXPECT_NEAR(glm::length(hero->_moveDir), before * (1 - 5 * kDt), 1e-3f);
    // Once |_moveDir| <= 5 the hero stands still.
    while (glm::length(hero->_moveDir) > 5) stick({0, 0}, 1);
    // One more frame passes before the resting position is sampled, so a last step made with the
    // longer vector is not mistaken for drift.
    frames(1);
    const glm::vec3 p = hero->transform().position();
    stick({0, 0}, 30);
    EXPECT_EQ(hero->transform().position(), p);
    EXPECT_LT(animator->getFloat("speed"), 0.1f);
}

TEST_F(Hero, DraggingTheRealJoystickWalksAndTurnsTheHero) {
    spawn();
    JoyStickPanel* panel = world.findAll<JoyStickPanel>(true).front();
    // spawn switches the joystick panels off so that tests can feed the controller directly. Here
    // the pointer must go through the panel, so it is enabled again, and OnJoyStickInput is not
    // called by the test.
    panel->setEnabled(true);
    world.input().queuePointerDown({375, 667});
    frames(1);
    world.input().queuePointerMove({375 + 30, 667});  // right, inside the radius
    seconds(1);
    EXPECT_GT(hero->_moveDir.x, 25);
    EXPECT_NEAR(hero->_moveDir.z, 0, 1e-3f);
    EXPECT_GT(hero->transform().position().x, 0.5f);
    EXPECT_GT(glm::dot(hero->model->forward(), glm::vec3(1, 0, 0)), 0.95f);
    world.input().queuePointerUp();
    seconds(2);
    EXPECT_LT(glm::length(hero->_moveDir), 1) << "released: zero comes in and the vector decays";
}

TEST_F(Hero, CrossingAnOffMeshLinkPlaysTheJump) {
    // Two floors with a gap between x = -1 and x = 1, crossed only by a link.
    for (float x : {-6.5f, 6.5f}) {
        plat::SceneObject* f = world.createObject("Floor");
        // Centred at 6.5 and 11 wide, a floor reaches from 1 to 12 on its side. The slab is one
        // unit high, so lowering it by half puts the walking surface at y = 0.
        f->transform().setPosition({x, -0.5f, 0});
        f->addComponent<plat::NavSurface>()->size = {11, 1, 10};
    }
    plat::SceneObject* link = world.createObject("Link");
    plat::SceneObject* a = world.createObject("Start", &link->transform());
    plat::SceneObject* b = world.createObject("End", &link->transform());
    // The link ends lie 0.2 inside the floor edges, so both rest on walkable ground rather than
    // over the gap.
    a->transform().setPosition({-1.2f, 0, 0});
    b->transform().setPosition({1.2f, 0, 0});
    auto* l = link->addComponent<plat::OffMeshLink>();
    l->start = &a->transform();
    l->end = &b->transform();
    spawn();
    // The agent has to stand on a surface before it can be given a path. Start and goal lie on
    // different floors, which forces the route over the link.
    ASSERT_TRUE(hero->nav->warp({-8, 0, 0}));
    frames(1);
    ASSERT_TRUE(hero->nav->setDestination({8, 0, 0}));
    bool jumpedBeforeLink = false, jumped = false, sawLink = false;
    for (int i = 0; i < 600 && !jumped; ++i) {
        frames(1);
        // The link is sampled before the animator in the same frame, so a jump that begins on the
        // frame the link is reached does not count as early.
        sawLink = sawLink || hero->nav->onOffMeshLink();
        // While the animator is still blending, Jump is the next state and not yet the current
        // one, so both are checked to catch the earliest frame.
        if (animator->currentState().isName("Jump") || animator->nextState().isName("Jump")) {
            jumped = true;
            jumpedBeforeLink = !sawLink;
        }
    }
    EXPECT_TRUE(sawLink);
    EXPECT_TRUE(jumped) << "the jump animation plays on the link";
    EXPECT_FALSE(jumpedBeforeLink);
}

TEST_F(Hero, StickUpMovesAwayFromTheMainCamera) {
    plat::SceneObject* cam = world.createObject("Main Camera");
    // The yaw of 90 turns stick up into +x. If the pitch of 30 were not removed, the vector would
    // tilt to about 43 along x and 25 along y instead of 50 and 0.
    cam->transform().setLocalEulerAngles({30, 90, 0});  // looking along +x
    cam->addComponent<plat::Camera>();
    spawn();
    stick({0, 50}, 120);
    EXPECT_NEAR(hero->_moveDir.x, 50, 0.01f);
    EXPECT_NEAR(hero->_moveDir.z, 0, 0.01f);
    EXPECT_NEAR(hero->_moveDir.y, 0, 1e-5f) << "the camera's pitch plays no part";
    EXPECT_GT(hero->transform().position().x, 1);
}

TEST_F(Hero, TinyStickNeitherTurnsTheModelNorMoves) {
    spawn();
    const glm::quat q = hero->model->rotation();
    stick({0.001f, 0}, 10);  // |_moveDir| stays below 0.01
    EXPECT_EQ(hero->model->rotation(), q);
    EXPECT_EQ(hero->transform().position(), glm::vec3(0));
}

TEST_F(Hero, AnAttackBlocksMovementTurningAndTheSpeedParameterButNotTheStick) {
    record->sprintDis = 0;  // no dash: only walking could move it sideways
    spawn();
    // The vector must already be long when the attack starts, or the missing walk and the
    // unchanged speed parameter would prove nothing.
    stick({50, 0}, 60);
    press();
    release();
    ASSERT_TRUE(until("PlayerAttack"));
    frames(2);  // the physics step reads the attack flag
    ASSERT_TRUE(hero->IsAttacking());
    const glm::vec3 p = hero->transform().position();
    const glm::quat q = hero->model->rotation();
    const float speedParam = animator->getFloat("speed");
    // The stick is reversed so that the vector changes strongly: ten frames of smoothing take it
    // from near 50 to about -8, well under the bound of 40.
    stick({-50, 0}, 10);
    EXPECT_LT(hero->_moveDir.x, 40) << "the movement vector keeps following the stick";
    EXPECT_EQ(hero->model->rotation(), q);
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), speedParam);
    // The push of the attack's start goes along the root's forward (+z); no walking.
    const glm::vec3 moved = hero->transform().position() - p;
    EXPECT_NEAR(moved.x, 0, 1e-4f) << "no walking while the attack plays";
}

// --- tap attack ----------------------------------------------------------------------------

TEST_F(Hero, HoldingGrowsTheRangeContinuouslyAndTheWeaponOncePerSecondUntilOnePointFive) {
    spawn();
    press();
    EXPECT_TRUE(hero->down);
    EXPECT_TRUE(hero->c120->activeLocally());
    seconds(0.5f);
    EXPECT_EQ(hero->wp->localScale(), glm::vec3(1)) << "no visible growth in the first second";
    // Thirty-one frames of holding add 0.2 × 31/60, about 0.103, to the starting 2.
    EXPECT_GT(hero->attackRange->localScale().x, 2.09f) << "the range grows at once";
    seconds(0.7f);
    EXPECT_NEAR(hero->wp->localScale().x, 1.1f, 0.01f) << "the first step, about a second in";
    seconds(2.3f);
    // Frames of holding so far: the press frame and 210 more.
    const float held = 211 * kDt;
    // The waits of 30, 42 and 138 frames follow the press frame. 211/60 is about 3.517 s, giving a
    // size of 1.352 here and a range of 2.703 below.
    EXPECT_NEAR(hero->scaleSize, 1 + 0.1f * held, 1e-3f);
    EXPECT_NEAR(hero->attackRange->localScale().x, 2 + 0.2f * held, 1e-3f);
    EXPECT_FLOAT_EQ(hero->attackRange->localScale().y, 1) << "the range grows in x and z only";
    // The weapon steps once per second of holding: three steps by 3.5 s, the last to
    // about 1.3 (it follows scaleSize with a short tween, so sample after it settles).
    EXPECT_NEAR(hero->wp->localScale().x, 1.3f, 0.02f);
    seconds(4);
    EXPECT_GT(hero->scaleSize, 1.5f);
    // The limit is tested before growing, so the last step may overshoot by one frame's growth,
    // 0.1/60 or about 0.0017. The extra 1e-4 allows for float rounding.
    EXPECT_LT(hero->scaleSize, 1.5f + 0.1f * kDt + 1e-4f) << "growth stops right after 1.5";
    const float range = hero->attackRange->localScale().x;
    seconds(1);
    EXPECT_FLOAT_EQ(hero->attackRange->localScale().x, range);
    release();
    EXPECT_FALSE(hero->down);
    EXPECT_FALSE(hero->c120->activeLocally());
}

TEST_F(Hero, ReleaseAttacksAndTheClipEventsOpenAndCloseTheWeaponAndResetItsSize) {
    spawn();
    press();
    // 73 frames including the press bring the size to about 1.12. Without a real charge the reset
    // checks at the end would pass trivially.
    seconds(1.2f);
    ASSERT_GT(hero->scaleSize, 1.1f);
    release();
    ASSERT_TRUE(until("PlayerAttack"));
    auto* cc = msg->weaponCc.get();
    // The collider is watched frame by frame because it is open for just part of the clip. The
    // second loop starts where the first saw it open, so it finds the closing and not the disabled
    // state from before the attack.
    bool opened = false;
    for (int i = 0; i < 60 && !opened; ++i) {
        frames(1);
        opened = cc->enabled();
    }
    EXPECT_TRUE(opened) << "AttackEnter opens the hit volume";
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
        frames(1);
        closed = !cc->enabled();
    }
    EXPECT_TRUE(closed) << "AttackExit closes it";
    ASSERT_TRUE(until("Idle"));
    frames(1);  // the next physics step reads the state
    EXPECT_FALSE(hero->IsAttacking());
    EXPECT_FLOAT_EQ(hero->scaleSize, 1) << "WeaponSamll put the charge back";
    EXPECT_EQ(hero->wp->localScale(), glm::vec3(1));
    EXPECT_EQ(hero->attackRange->localScale(), glm::vec3(2, 1, 2));
}

TEST_F(Hero, EveryReleaseAttacksWithTheSecondAttackOnceItIsOwned) {
    spawn();
    press();
    release();  // pressed and released at once: still an attack
    EXPECT_TRUE(until("PlayerAttack"));
    // The first attack must be over before the next press, so that the later wait can only find
    // the attack started by the second release.
    ASSERT_TRUE(until("Idle"));
    hero->Attack1();
    press();
    release();
    EXPECT_TRUE(until("PlayerAttack1"));
    frames(2);
    EXPECT_TRUE(hero->_isAttacking2);
    EXPECT_FALSE(hero->_isAttacking1);
    EXPECT_TRUE(hero->IsAttacking());
}

TEST_F(Hero, HoldingDuringAnAttackDoesNotCharge) {
    spawn();
    press();
    release();
    ASSERT_TRUE(until("PlayerAttack"));
    frames(2);
    press();
    const float size = hero->scaleSize;
    frames(5);
    EXPECT_FLOAT_EQ(hero->scaleSize, size);
    EXPECT_FALSE(hero->c120->activeLocally());
}

TEST_F(Hero, DeathIsSeenOnceAndADeadHeroNeitherMovesNorAttacks) {
    spawn();
    // Health starts at 100 and the record sets no defence, so this blow takes it exactly to zero.
    // The following frame lets the controller notice.
    stats->DoDamage(100);
    frames(1);
    EXPECT_TRUE(hero->isDie);
    ASSERT_TRUE(until("Die"));
    stats->setHp(50);  // health coming back does not revive
    frames(1);
    EXPECT_TRUE(hero->isDie);
    press();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(hero->scaleSize, 1) << "no charging";
    release();
    frames(30);
    EXPECT_TRUE(animator->currentState().isName("Die")) << "no attack";
    stick({0, 50}, 60);
    EXPECT_EQ(hero->transform().position(), glm::vec3(0));
}

TEST_F(Hero, KeyRResetsTheRecordAndGrantsOneLevel) {
    spawn();
    // The record is altered first in skills, maximum health and experience; otherwise the values
    // checked after the reset would be the starting ones anyway.
    hero->FireBall();
    hero->MaxHpUp();
    stats->setExp(7);
    // Older lines are dropped so that the message found below must come from this key press.
    plat::Log::clearRecent();
    world.input().queueKey(plat::Key::R);
    frames(1);
    EXPECT_FALSE(stats->FireBall());
    EXPECT_FLOAT_EQ(stats->MaxHp(), 100);
    EXPECT_FLOAT_EQ(stats->Exp(), 0);
    EXPECT_EQ(stats->Level(), 2) << "the template's level and one more";
    EXPECT_TRUE(hero->levelUp->activeLocally()) << "the level-up visual";
    const auto& log = plat::Log::recent();
    EXPECT_NE(std::find(log.begin(), log.end(), "--->重置完成"), log.end());
    // 63 frames, three more than the second the visual stays up.
    seconds(1.05f);
    EXPECT_FALSE(hero->levelUp->activeLocally()) << "shown for one second";
}

// --- experience -----------------------------------------------------------------------------

struct ExpCase {
    bool setMultiplier;
    float multiplier, harm, expAfter;
    int levelAfter;
};

class AddExp : public Hero, public testing::WithParamInterface<ExpCase> {};

// Experience gained is harm times the multiplier, and the threshold is 10. So 5 × 0.8 pays 4 with
// no level, 5 × 2 pays exactly 10 and leaves 0, and 27 leaves the remainder 7, not 17, although
// the level rises by one. Multipliers of zero or less act as 0.01, so 100 pays 1.
TEST_P(AddExp, PaysTheMultipliedDamageAsExperience) {
    const ExpCase c = GetParam();
    spawn();
    if (c.setMultiplier) hero->SetAddExp(c.multiplier);
    hero->AddExp(c.harm);
    EXPECT_NEAR(stats->Exp(), c.expAfter, 1e-4f);
    EXPECT_EQ(stats->Level(), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddExp, testing::Values(
    ExpCase{false, 0, 5, 4, 1},         // the default multiplier 0.8
    ExpCase{true, 0, 100, 1, 1},        // SetAddExp(0) still pays 1 %
    ExpCase{true, -3, 100, 1, 1},       // so does a negative one
    ExpCase{true, 2, 5, 0, 2},          // exactly the threshold: one level, nothing left
    ExpCase{true, 1, 27, 7, 2}));       // several thresholds at once: still one level

// --- burn and poisoning ---------------------------------------------------------------------

struct DotCase {
    bool poison;
    float def;
    bool invincible;
    // Poison takes 2 and burn 1.5, less the defence: 2 - 0.5 = 1.5. Invincibility makes it 0.
    float perTick;
};

class DamageOverTime : public Hero, public testing::WithParamInterface<DotCase> {};

TEST_P(DamageOverTime, ThreeTicksOneSecondApartOnGameTime) {
    const DotCase c = GetParam();
    // Defence and invincibility go into the record before spawn, because the hero's stats are set
    // up from it there.
    record->def = c.def;
    record->invincibility = c.invincible;
    spawn();
    (c.poison ? hero->poisoning : hero->fire) = true;
    // This frame both takes the request and deals the first tick, so three ticks need only two
    // more seconds.
    frames(1);
    EXPECT_TRUE(c.poison ? hero->isPoi : hero->isFire);
    EXPECT_FALSE(c.poison ? hero->poisoning : hero->fire) << "the request is taken";
    if (!c.poison) EXPECT_TRUE(hero->fireDam->activeLocally());
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - c.perTick);
    // Stopped game time stops the routine.
    world.clock().timeScale = 0;
    // Two seconds' worth of frames would bring both remaining ticks if the routine ignored the
    // time scale.
    frames(120);
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - c.perTick);
    world.clock().timeScale = 1;
    seconds(1);
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - 2 * c.perTick);
    seconds(1);
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - 3 * c.perTick);
    EXPECT_FALSE(c.poison ? hero->isPoi : hero->isFire);
    if (!c.poison) EXPECT_FALSE(hero->fireDam->activeLocally());
    if (c.poison) {
        EXPECT_EQ(hero->emojiTrans->sceneObject().childCount(), 1) << "one emoji under the anchor";
        EXPECT_EQ(hero->emojiTrans->child(0)->position(), hero->emojiTrans->position());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageOverTime, testing::Values(
    DotCase{true, 0, false, 2},        // poison: 6 in all
    DotCase{false, 0, false, 1.5f},    // burn: 4.5 in all
    DotCase{true, 0.5f, false, 1.5f},  // the defence comes off every tick
    DotCase{false, 0, true, 0},        // invincible: the routine runs, no health taken
    DotCase{true, 0, true, 0}));       // ... and the emoji still comes

TEST_F(Hero, RequestsDuringABurnMergeIntoOneThatStartsRightAfterIt) {
    spawn();
    hero->fire = true;
    frames(1);
    // Standing in fire: a request on (nearly) every frame of the running burn.
    for (int i = 0; i < 100; ++i) {
        // The request is a single flag that stays set while a burn runs. Setting it again changes
        // nothing, which is how a hundred requests become one later burn.
        hero->fire = true;
        frames(1);
    }
    EXPECT_TRUE(hero->fire) << "still waiting";
    // The first burn ends two seconds after it began; the next begins in the frame after.
    int n = 0;
    // The count keeps a burn that never ends from hanging the test; the check after the loop then
    // fails instead.
    while (hero->isFire && n < 200) {
        frames(1);
        ++n;
    }
    // Routines resume after the per-frame step: the frame that ends the burn shows it idle
    // and the next frame's status step starts the waiting one.
    EXPECT_FALSE(hero->isFire);
    frames(1);
    EXPECT_TRUE(hero->isFire);
    EXPECT_FALSE(hero->fire);
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - 4 * 1.5f) << "three ticks of the first, one of the second";
    // 126 frames outlast the second burn's two seconds. Six ticks of 1.5 take 9, leaving 91; a
    // third burn would have taken more.
    seconds(2.1f);
    EXPECT_FALSE(hero->isFire) << "the merged requests made one burn, not many";
    EXPECT_FLOAT_EQ(stats->Hp(), 100 - 6 * 1.5f);
}

TEST_F(Hero, BurnsAndPoisonRunToTheirEndAfterDeath) {
    spawn();
    stats->setHp(2);
    hero->poisoning = true;
    // The first tick takes the health from 2 to 0 after the controller's step of that frame, so
    // death is noticed in the next one.
    frames(1);
    frames(1);
    EXPECT_TRUE(hero->isDie);
    seconds(2.1f);
    EXPECT_FALSE(hero->isPoi);
    // The second tick would reach -2 and is held at -1, and the third leaves it there.
    EXPECT_FLOAT_EQ(stats->Hp(), -1) << "ticks went on; the stats clamp at -1";
}

// --- hit effect -----------------------------------------------------------------------------

TEST_F(Hero, HitEffectIsPlacedAtThePointFacingTheNormalAndShown) {
    spawn();
    hero->PlayHitEffect({1, 2, 3}, {1, 0, 0});
    const plat::Transform& t = hero->hitEffect->transform();
    EXPECT_EQ(t.position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::dot(t.forward(), glm::vec3(1, 0, 0)), 1, 1e-5f);
    EXPECT_TRUE(hero->hitEffect->activeLocally());
    auto* fx = hero->hitEffect->component<plat::ParticleEffect>();
    EXPECT_TRUE(fx->isPlaying());
    // Half a second of play moves the effect's time well away from zero, so the restart can be
    // told from an effect that never advanced.
    frames(30);
    ASSERT_GT(fx->time(), 0.4f);
    hero->PlayHitEffect({0, 0, 0}, {0, 0, 1});
    // No frame has run since the call, so the restart has to happen inside PlayHitEffect itself.
    EXPECT_FLOAT_EQ(fx->time(), 0) << "a second hit plays it again from the start";
    EXPECT_TRUE(fx->isPlaying());
}

}  // namespace
