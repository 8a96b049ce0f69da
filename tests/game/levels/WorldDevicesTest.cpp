/*
 * Runs a lever-operated bridge and a pair of jump pads in a bare world, frame by frame. The bridge
 * tests kill watched enemies through setHp and then read the lever angle, the walker's area mask
 * and the number of open events. The pad tests park the player far away and call onContactStay
 * themselves, so a jump depends on the stick, the layer and the flags rather than on physics
 * contacts. A jump shows as JumpBool turning false and both pads cooling down.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <memory>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "levels/DownWoodenBrdge.h"
#include "levels/jump.h"
#include "platform/world/Api.h"
#include "platform/core/Layers.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

constexpr float kDt = 1.f / 60;

struct Devices : testing::Test {
    plat::World world;
    Devices() {
        // Time scale and log are reached through static calls, not through the world, so values
        // left by an earlier test would carry over.
        plat::Time::setTimeScale(1);
        plat::Log::clearRecent();
    }
    void frame() { world.frame(kDt); }
    void frames(int n) {
        while (n-- > 0) frame();
    }
    // The added half rounds to the nearest frame: 0.42 s is 25.2 frames and runs 25. Without it, a
    // product just under a whole number would lose a frame.
    void seconds(float s) { frames(int(s / kDt + 0.5f)); }

    // Passing 0 makes an enemy that is dead from the start, with no setHp call needed.
    CharacterState* enemy(float hp = 10) {
        auto* c = world.createObject("Ninja")->addComponent<CharacterState>();
        auto r = std::make_shared<CharacterState_SO>();
        r->maxHp = r->hp = hp;
        c->characterStateSo_Temp = r;
        return c;
    }
};

// A bridge at the origin with its lever, pointing towards +x once down, and a walker.
struct BridgeDevice : Devices {
    DownWoodenBrdge* bridge = nullptr;
    plat::NavAgent* walker = nullptr;
    int opened = 0;

    // Call this before the first frame, when the bridge shuts its area to agents and may already
    // find its watchers dead. The walker is never sent anywhere; it is there so that its areaMask
    // can be read.
    void build(std::vector<CharacterState*> watch) {
        plat::SceneObject* floor = world.createObject("Floor");
        auto* surface = floor->addComponent<plat::NavSurface>();
        surface->size = {20, 0.2f, 20};
        plat::SceneObject* w = world.createObject("Walker");
        walker = w->addComponent<plat::NavAgent>();
        plat::SceneObject* o = world.createObject("Bridge");
        bridge = o->addComponent<DownWoodenBrdge>();
        bridge->birdgeTran = &world.createObject("Deck", &o->transform())->transform();
        bridge->opreateTran = &world.createObject("Lever", &o->transform())->transform();
        plat::SceneObject* t = world.createObject("Far Bank");
        t->transform().setPosition({6, 0, 0});
        bridge->targetTran = &t->transform();
        for (CharacterState* c : watch) bridge->list.emplace_back(c);
        bridge->OnOpenEvent.addListener([this] { ++opened; });
    }
    // The lever's turn about z in degrees, -180 … 180.
    float leverZ() {
        const float z = plat::quatToEuler(bridge->opreateTran->localRotation()).z;
        // A turn read as 300 becomes -60, which lets the tests compare signed angles.
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(BridgeDevice, AtTheStartEveryAgentIsKeptOffTheBridgeArea) {
    build({enemy()});
    frame();
    // 7 is binary 0111: areas 0 to 2 are allowed and bit 3, the bridge, is off.
    EXPECT_EQ(walker->areaMask, 7);
    EXPECT_EQ(opened, 0);
}

TEST_F(BridgeDevice, TheLastDeathLowersItWithinAFrameInWhicheverOrderTheyDie) {
    CharacterState* a = enemy();
    CharacterState* b = enemy();
    CharacterState* c = enemy();
    build({a, b, c});
    frame();
    // The deaths run c, a, b against a list of a, b, c, and -1 has to count as dead just like 0.
    c->setHp(0);
    a->setHp(-1);
    frame();
    EXPECT_EQ(leverZ(), 0) << "one enemy still holds the bridge";
    b->setHp(0);
    frames(2);
    EXPECT_NE(leverZ(), 0) << "the lever began to turn";
    seconds(0.42f);
    EXPECT_NEAR(leverZ(), -60, 0.5f);
    EXPECT_EQ(opened, 0) << "the bridge is still swinging";
    EXPECT_EQ(walker->areaMask, 7);
    // 2 + 25 + 33 frames make one second since the last death, so the event must fire between
    // frame 27 and frame 60.
    seconds(0.55f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(walker->areaMask, 15) << "area 3, the bridge, is open to every agent";
    const glm::vec3 forward = bridge->birdgeTran->rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 up = bridge->birdgeTran->rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(forward, glm::vec3(1, 0, 0)), 1, 1e-3) << "points at the far bank";
    // The deck ends with its own up axis pointing down, so checking forward alone would miss a
    // wrong roll.
    EXPECT_NEAR(glm::dot(up, glm::vec3(0, -1, 0)), 1, 1e-3);
    seconds(2);
    EXPECT_EQ(opened, 1) << "it does not rise or open again";
}

TEST_F(BridgeDevice, AnEmptyListOrDeadWatchersOpenOnTheFirstFrame) {
    build({enemy(0)});
    frame();
    EXPECT_NE(leverZ(), 0);
}

TEST_F(BridgeDevice, KeyIStartsTheSequenceButTheWatchGoesOnAndRunsItAgain) {
    CharacterState* a = enemy();
    build({a});
    frame();
    world.input().queueKey(plat::Key::I);
    frame();
    seconds(1);
    // The enemy is still alive here, so this opening can only come from the key.
    EXPECT_EQ(opened, 1);
    a->setHp(0);
    seconds(1.1f);
    EXPECT_EQ(opened, 2) << "the last death lowers it once more";
}

// A pair of pads 6 units apart on x, and a player registered with the game manager.
struct JumpPads : Devices {
    jump* here = nullptr;
    jump* there = nullptr;
    GameManager* game = nullptr;
    JoyStickDemoCharacterController* player = nullptr;
    plat::SphereCollider* body = nullptr;

    JumpPads() {
        game = world.createObject("GameManager")->addComponent<GameManager>();
        here = pad("Pad A", {0, 0, 0});
        there = pad("Pad B", {6, 0, 0});
        // The pads point at each other, so a landing player could be sent straight back if the far
        // pad did not cool down too.
        here->target = &there->transform();
        there->target = &here->transform();
        // Far from both pads: the tests hand the pads their contacts themselves.
        plat::SceneObject* p = world.createObject("Player");
        p->transform().setPosition({0, 0, 30});
        p->layer = plat::Layers::fromName("Player");
        body = p->addComponent<plat::SphereCollider>();
        player = p->addComponent<JoyStickDemoCharacterController>();
        frame();
        game->RisPlayer(player);
    }
    jump* pad(const char* name, glm::vec3 at) {
        plat::SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        o->addComponent<plat::SphereCollider>()->isTrigger = true;
        return o->addComponent<jump>();
    }
    // The player stands on pad A pushing the stick `degrees` off the direction to pad B.
    void standAndPush(float degrees, bool dragging = true) {
        const float r = glm::radians(degrees);
        // 0 degrees gives (40, 0, 0), straight from pad A to pad B; 30 gives about (34.6, 0, 20),
        // turned towards +z.
        player->_moveDir = glm::vec3(std::cos(r), 0, std::sin(r)) * 40.f;
        player->down = dragging;
        here->onContactStay(*body);
    }
    // Needs both a running timer and a disabled collider, so a false result means at least one of
    // them has ended.
    bool cooling(jump* j) { return j->coolTime > 0 && !j->component<plat::SphereCollider>()->enabled(); }
};

TEST_F(JumpPads, StartWithARadiusOf1Point2) {
    // The fixture sets no radius, so 1.2 comes from the pad itself.
    EXPECT_FLOAT_EQ(here->component<plat::SphereCollider>()->radius, 1.2f);
}

struct PushCase {
    float degrees;
    bool dragging;
    bool jumps;
};

class PadPush : public JumpPads, public testing::WithParamInterface<PushCase> {};

TEST_P(PadPush, JumpsOnlyWhenPushedWithin30DegreesOfThePairedPad) {
    const auto c = GetParam();
    standAndPush(c.degrees, c.dragging);
    // JumpBool is true while a jump is allowed and a jump clears it, hence the negation. The limit
    // is exclusive on both sides: 29 jumps, 30 does not.
    EXPECT_EQ(!game->JumpBool, c.jumps) << c.degrees << " degrees";
    EXPECT_EQ(cooling(here), c.jumps);
    EXPECT_EQ(cooling(there), c.jumps);
}

INSTANTIATE_TEST_SUITE_P(Cases, PadPush, testing::Values(
    PushCase{0, true, true},       // straight at the other pad
    PushCase{29, true, true},
    PushCase{-29, true, true},
    PushCase{30, true, false},
    PushCase{-30, true, false},
    PushCase{180, true, false},    // away from it
    PushCase{0, false, false}));   // standing on it without touching the stick

TEST_F(JumpPads, AJumpSendsThePlayersAgentAndBothPadsIgnoreThePlayerForASecond) {
    standAndPush(0);
    ASSERT_FALSE(game->JumpBool);
    // With the flag ready again, only the cool-down can hold back the next two contacts.
    game->JumpBool = true;  // as if the game manager had reset it
    there->onContactStay(*body);
    here->onContactStay(*body);
    EXPECT_TRUE(game->JumpBool) << "both pads cool down: landing does not send the player back";
    // 63 frames, just past the one-second cool-down.
    seconds(1.05f);
    EXPECT_FALSE(cooling(here));
    EXPECT_FALSE(cooling(there));
    standAndPush(0);
    EXPECT_FALSE(game->JumpBool) << "ready again after the cool-down";
}

TEST_F(JumpPads, OnlyTheLayerPlayerAndAReadyGameManagerCount) {
    body->sceneObject().layer = plat::Layers::fromName("Enemy");
    standAndPush(0);
    EXPECT_TRUE(game->JumpBool);
    body->sceneObject().layer = plat::Layers::fromName("Player");
    // The flag is already false here and could not reveal a jump, so this half checks the
    // cool-down instead.
    game->JumpBool = false;
    standAndPush(0);
    EXPECT_FALSE(cooling(here));
}

TEST(SignedAngle, SignFollowsTheVerticalPartOfTheCrossProduct) {
    // (1,0,0) x (0,0,1) = (0,-1,0): the negative y gives -90, and swapping the arguments flips it.
    EXPECT_NEAR(jump::SignedAngle({1, 0, 0}, {0, 0, 1}), -90, 1e-4);  // left-handed: +z is left of +x
    EXPECT_NEAR(jump::SignedAngle({0, 0, 1}, {1, 0, 0}), 90, 1e-4);
    // Opposite vectors have a zero cross product, which carries no sign; the expected result is
    // +180.
    EXPECT_NEAR(jump::SignedAngle({1, 0, 0}, {-1, 0, 0}), 180, 1e-4);
    // Without their heights both vectors are (1,0,0), so the angle is 0.
    EXPECT_NEAR(jump::SignedAngle({1, 5, 0}, {1, -3, 0}), 0, 1e-4) << "heights do not count";
}

}  // namespace
