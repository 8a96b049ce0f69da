// The autoplay bot plays by pointer input alone: these cases check what its finger does in
// small worlds built in code.
#include <gtest/gtest.h>

#include <memory>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "bot/AutoplayBot.h"
#include "player/JoyStickDemoCharacterController.h"
#include "platform/ui/UiFixture.h"

namespace {


// A hero at the origin registered with the GameManager, and an "Enemy" parent.
struct BotWorld : test::UiWorld {
    plat::SceneObject* enemies = nullptr;
    plat::SceneObject* hero = nullptr;

    void withHero() {
        world.createObject("GameManager")->addComponent<GameManager>();
        hero = world.createObject("Player");
        hero->addComponent<JoyStickDemoCharacterController>();
        enemies = world.createObject("Enemy");
        frame();  // the hero registers itself on its first frame
    }

    CharacterState* enemyAt(glm::vec3 p, float hp = 10) {
        plat::SceneObject* e = world.createObject("Ninja", &enemies->transform());
        e->transform().setPosition(p);
        auto* stats = e->addComponent<CharacterState>();
        auto record = std::make_shared<CharacterState_SO>();
        record->maxHp = 10;
        stats->characterStateSo_Temp = record;
        frame();  // its working copy is made on its first frame
        stats->setHp(hp);
        return stats;
    }

    // Runs frames with the bot looking after each one.
    void play(AutoplayBot& bot, int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
            bot.step();
        }
    }
};

struct SteerCase {
    const char* why;
    glm::vec3 enemy;
    glm::vec2 fingerDirection;  // expected direction of the finger from where it went down
};

class BotSteers : public testing::TestWithParam<SteerCase> {};

TEST_P(BotSteers, HoldsTheStickTowardsTheNearestLivingEnemy) {
    const auto c = GetParam();
    BotWorld w;
    w.withHero();
    w.enemyAt(c.enemy);
    w.enemyAt(-c.enemy * 3.f, 0);  // dead, and nearer the other way: ignored
    AutoplayBot bot(w.world);
    w.play(bot, 5);
    const auto& in = w.world.input();
    ASSERT_TRUE(in.pointerHeld());
    const glm::vec2 anchor{in.screenWidth() * 0.5f, in.screenHeight() * 0.25f};
    const glm::vec2 d = in.pointerPosition() - anchor;
    ASSERT_GT(glm::length(d), 10.f) << c.why;
    EXPECT_NEAR(glm::normalize(d).x, c.fingerDirection.x, 0.05f) << c.why;
    EXPECT_NEAR(glm::normalize(d).y, c.fingerDirection.y, 0.05f) << c.why;
    EXPECT_EQ(bot.counts().attacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotSteers, testing::Values(
    SteerCase{"ahead (+z) is up the screen", {0, 0, 10}, {0, 1}},
    SteerCase{"+x is to the right", {8, 0, 0}, {1, 0}},
    SteerCase{"behind is down the screen", {0, 0, -6}, {0, -1}},
    SteerCase{"height does not tilt the stick", {6, 5, 6}, {0.7071f, 0.7071f}}));

// A swing from a stick at rest neither turns the hero nor dashes, so the bot strikes as a
// player does: it drags towards the enemy and lets go.
TEST(AutoplayBot, DragsTowardsAnEnemyInReachAndLetsGoToStrike) {
    BotWorld w;
    w.withHero();
    w.enemyAt({2.2f, 0, 0});  // in reach, not so close that it steps back first
    AutoplayBot bot(w.world);
    bot.aimFrames = 10;
    int downs = 0, ups = 0, heldFrames = 0;
    glm::vec2 dragged{0};
    for (int i = 0; i < 40; ++i) {
        w.frame();
        const auto& in = w.world.input();
        downs += in.pointerDown();
        ups += in.pointerUp();
        heldFrames += in.pointerHeld();
        if (in.pointerHeld()) dragged = in.pointerPosition() - glm::vec2(in.screenWidth() * 0.5f, in.screenHeight() * 0.25f);
        bot.step();
        if (ups) break;
    }
    EXPECT_EQ(bot.counts().attacks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_GE(heldFrames, 10) << "long enough for the hero to turn";
    ASSERT_GT(glm::length(dragged), 10.f);
    EXPECT_GT(glm::normalize(dragged).x, 0.95f) << "towards the enemy, to the right";
}

// The swing's reach comes from its dash, which a body in the way stops short: an enemy
// closer than the back-off distance is stepped away from before the strike.
TEST(AutoplayBot, StepsBackFromAnEnemyTooCloseToStrike) {
    BotWorld w;
    w.withHero();
    w.enemyAt({1.0f, 0, 0});
    AutoplayBot bot(w.world);
    w.play(bot, 6);
    const auto& in = w.world.input();
    ASSERT_TRUE(in.pointerHeld());
    const glm::vec2 d = in.pointerPosition() - glm::vec2(in.screenWidth() * 0.5f, in.screenHeight() * 0.25f);
    ASSERT_GT(glm::length(d), 10.f);
    EXPECT_LT(glm::normalize(d).x, -0.95f) << "away from the enemy, to the left";
    EXPECT_EQ(bot.counts().attacks, 0);
}

TEST(AutoplayBot, OnAMenuPressesTheFirstButton) {
    BotWorld w;  // no hero: a title screen
    auto* canvas = w.canvas();
    int presses = 0, others = 0;
    auto* start = w.button(*canvas, "Start", {0, 100}, {300, 120});
    start->onPress.addListener([&] { ++presses; });
    w.button(*canvas, "Quit", {0, -100}, {300, 120})->onPress.addListener([&] { ++others; });
    AutoplayBot bot(w.world);
    w.play(bot, 8);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(bot.counts().menuPresses, 1);
}

}  // namespace
