/*
 * Plays the level-up skill choice as a player meets it: LevelUp() stops time and fills three slots
 * with cards, a fade unlocks them, and a press gives one skill, restarts time and clears the
 * slots. The tests build their scene through UiGame, move it on by frames or seconds, and read the
 * outcome from the panel, the cards, the character record and the global time scale. kCards ties a
 * card to the change its skill makes in a fresh record, and skillsShown() counts the changes
 * present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/services/Random.h"
#include "platform/time/Time.h"
#include "game/ui/UiGameFixture.h"

namespace {

using test::UiGame;

// What each card's skill leaves in a fresh record (0 for every number of the fixture's
// template except 100 health and 10 experience a level).
struct CardEffect {
    const char* card;
    bool (*taken)(const CharacterState&);
};

bool near(float a, float b) { return std::abs(a - b) < 1e-5f; }

// The order matters: entry i belongs to card "Skill(i+1)" and to SkillButtons[i]. Where two skills
// raise the same number, the amount or the flag tells them apart: Skill3 leaves Def at 0.2 and
// Skill5 at 0.1, while Skill7 and Skill9 both leave Attack at 0.1 and differ only in the flag.
const CardEffect kCards[14] = {
    {"Skill1", [](const CharacterState& s) { return s.FireBall() && near(s.FireBallDam(), 0.2f); }},
    {"Skill2", [](const CharacterState& s) { return s.SpeedUp() && near(s.Speed(), 0.2f); }},
    {"Skill3", [](const CharacterState& s) { return s.Shield() && near(s.Def(), 0.2f); }},
    {"Skill4", [](const CharacterState& s) { return s.HpUp(); }},
    {"Skill5", [](const CharacterState& s) { return s.HZ() && near(s.Def(), 0.1f); }},
    {"Skill6", [](const CharacterState& s) { return s.PoiBall() && near(s.PoiBallDam(), 0.2f); }},
    {"Skill7", [](const CharacterState& s) { return s.Attack1() && near(s.Attack(), 0.1f); }},
    {"Skill8", [](const CharacterState& s) { return near(s.MaxExp(), 9); }},
    {"Skill9", [](const CharacterState& s) { return s.JianQi() && near(s.Attack(), 0.1f); }},
    {"Skill10", [](const CharacterState& s) { return s.Bloodthirstyv() && near(s.BloodthirstyValue(), 0.1f); }},
    {"Skill11", [](const CharacterState& s) { return s.ThunderBall() && near(s.ThunderBallDam(), 0.2f); }},
    {"Skill12", [](const CharacterState& s) { return near(s.MaxHp(), 105); }},
    {"Skill13", [](const CharacterState& s) { return near(s.SprintDis(), 0.05f); }},
    {"Skill14", [](const CharacterState& s) { return near(s.DamBodyTime(), 15) && near(s.CoolingTime(), 60); }},
};

// How many of the fourteen skills the record shows.
int skillsShown(const CharacterState& s) {
    int n = 0;
    // Each predicate that holds adds 1. Amounts are compared for equality and not as minimums, so
    // the count is meant for a record with at most one skill.
    for (const CardEffect& c : kCards) n += c.taken(s);
    return n;
}

struct SkillChoice : testing::Test {
    // Declared before ui, which is bound to game.manager during construction; the other order
    // would read the manager before the scene exists.
    UiGame game;
    UIManager& ui = *game.manager;

    std::string cardName(int slot) const { return game.cardIn(slot)->sceneObject().name; }
    // Frames until the fade has finished and the cards can be pressed.
    void fadeIn() { game.frames(20); }
};

TEST_F(SkillChoice, OpeningStopsTimeAndShowsThreeDistinctLockedCardsAtAlphaZero) {
    ASSERT_FALSE(game.panel().activeLocally());
    ui.LevelUp();
    EXPECT_EQ(plat::Time::timeScale(), 0);
    EXPECT_TRUE(game.panel().activeLocally());
    ASSERT_EQ(game.cardsOnShow(), 3);
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.insert(cardName(i));
        EXPECT_FALSE(game.cardIn(i)->interactable);
        // Copied with its own layout relative to the slot.
        EXPECT_EQ(game.cardIn(i)->component<plat::UiRect>()->sizeDelta, glm::vec2(180, 280));
    }
    EXPECT_EQ(names.size(), 3u);
    // The fade's first step ran at once: 0.02 / 0.4.
    EXPECT_NEAR(game.panelGroup().alpha, 0.05f, 1e-5f);
}

TEST_F(SkillChoice, TheFadeCountsFramesNotTimeAndUnlocksOnTheTwentiethFrame) {
    ui.LevelUp();
    std::vector<float> alphas{game.panelGroup().alpha};
    // LevelUp() already made the first step, so after frame k the alpha is 0.05 * (k + 1): 0.10
    // after frame 1 and 1.0 after frame 19. The cards are still locked then; unlocking takes one
    // more frame, which is why fadeIn() runs 20.
    for (int frame = 1; frame <= 19; ++frame) {
        game.frames(1);
        alphas.push_back(game.panelGroup().alpha);
        EXPECT_FALSE(game.cardIn(0)->interactable) << "frame " << frame;
    }
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], 0.05f * (i + 1), 1e-4f) << i;
    game.frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(game.cardIn(i)->interactable);
    EXPECT_EQ(game.panelGroup().alpha, 1);
    EXPECT_EQ(plat::Time::timeScale(), 0) << "no time-out: time stays stopped";
    game.frames(600);
    EXPECT_EQ(plat::Time::timeScale(), 0);
    EXPECT_EQ(game.cardsOnShow(), 3);
}

TEST_F(SkillChoice, PressesWhileFadingInDoNothing) {
    ui.LevelUp();
    // Five frames bring the alpha to about 0.3, well before the cards unlock.
    game.frames(5);
    game.tap(*game.cardIn(1));
    EXPECT_EQ(skillsShown(*game.stats), 0);
    EXPECT_FALSE(game.skillEffect->activeLocally());
    EXPECT_EQ(plat::Time::timeScale(), 0);
    EXPECT_EQ(game.cardsOnShow(), 3);
}

TEST_F(SkillChoice, ATappedCardShowsTheEffectThenGivesItsSkillRestartsTimeAndClears) {
    ui.LevelUp();
    fadeIn();
    const std::string taken = cardName(1);
    // The digits after "Skill" count from 1 and the table from 0: "Skill10" gives 10 - 1 = 9.
    const int index = std::stoi(taken.substr(5)) - 1;
    plat::Button* card = game.cardIn(1);
    const glm::vec2 at = game.screenOf(*card);
    game.ui.down(at);
    game.world.input().queuePointerUp(at);
    game.world.frame(UiGame::kDt);  // the press lands in this frame
    EXPECT_TRUE(game.skillEffect->activeLocally()) << "the skill-learned effect plays";
    EXPECT_TRUE(kCards[index].taken(*game.stats)) << taken;
    EXPECT_EQ(skillsShown(*game.stats), 1);
    EXPECT_EQ(plat::Time::timeScale(), 1);
    EXPECT_FALSE(game.panel().activeLocally());
    EXPECT_FALSE(ui.choiceOpen());
    // Destroyed at the end of the frame of the press.
    EXPECT_EQ(game.cardsOnShow(), 0);
    EXPECT_EQ(game.manager->skillButton1->childCount(), 0);
}

TEST_F(SkillChoice, AfterAChoiceTimeRunsAtOneWhateverItWasBefore) {
    plat::Time::setTimeScale(0.25f);
    ui.LevelUp();
    fadeIn();
    game.cardIn(0)->press();
    EXPECT_EQ(plat::Time::timeScale(), 1);
}

// Each card's own handler gives exactly its own skill.
TEST(SkillCards, EachCardGivesItsOwnSkill) {
    // Goes round the random draw by copying each template straight into the first slot, so all
    // fourteen handlers are reached in one run.
    UiGame game;
    for (int i = 0; i < 14; ++i) {
        game.panel().setActive(true);  // each card taken hides the panel
        plat::SceneObject* card = game.world.instantiate(game.manager->SkillButtons[i]->sceneObject(),
                                                         game.manager->skillButton1.get());
        game.frames(1);  // the card's first frame adds its handler
        // Skills left from earlier rounds would count too: with Skill1 still in the record, the
        // check after Skill2 would find 2 skills instead of 1.
        game.stats->RestStatus();  // a fresh record for each card
        card->component<plat::Button>()->press();
        EXPECT_TRUE(kCards[i].taken(*game.stats)) << kCards[i].card;
        EXPECT_EQ(skillsShown(*game.stats), 1) << kCards[i].card;
        EXPECT_EQ(plat::Time::timeScale(), 1);
        game.frames(1);
    }
}

TEST(SkillCards, TakingACardWithoutAPlayerStillClosesTheChoice) {
    // Without a player there is no record to receive the skill, so only the closing of the choice
    // can be checked.
    UiGame game(false);
    game.manager->LevelUp();
    game.frames(20);
    game.cardIn(2)->press();
    EXPECT_EQ(plat::Time::timeScale(), 1);
    EXPECT_FALSE(game.panel().activeLocally());
    game.frames(1);
    EXPECT_EQ(game.cardsOnShow(), 0);
}

TEST_F(SkillChoice, TwoLevelUpsInOneFrameOfferTheSecondChoiceAfterTheFirstCard) {
    ui.LevelUp();
    ui.LevelUp();
    EXPECT_EQ(game.cardsOnShow(), 3) << "no second set of cards over the first";
    EXPECT_EQ(ui.pendingLevelUps(), 1);
    fadeIn();
    game.cardIn(0)->press();
    // The waiting choice opens at once: time stops again, three new locked cards.
    EXPECT_EQ(plat::Time::timeScale(), 0);
    EXPECT_TRUE(game.panel().activeLocally());
    // Until this frame ends a slot can hold two children, the used card and the new one. cardIn()
    // skips the one being destroyed, while childCount() would count both.
    game.frames(1);
    EXPECT_EQ(game.manager->skillButton1->childCount(), 1) << "the first draw's cards are gone";
    EXPECT_EQ(game.cardsOnShow(), 3);
    EXPECT_FALSE(game.cardIn(0)->interactable);
    fadeIn();
    game.cardIn(2)->press();
    game.frames(1);
    EXPECT_EQ(plat::Time::timeScale(), 1);
    EXPECT_EQ(game.cardsOnShow(), 0);
}

TEST_F(SkillChoice, DestroyLevelUpRemovesTheCardsAtTheEndOfTheFrame) {
    ui.LevelUp();
    ui.DestroyLevelUp();
    // Asks childCount() and not cardsOnShow(), which leaves out cards already marked for
    // destruction.
    EXPECT_EQ(game.manager->skillButton2->childCount(), 1) << "still there within the frame";
    game.frames(1);
    EXPECT_EQ(game.cardsOnShow(), 0);
    ui.DestroyLevelUp();  // nothing left: nothing happens
    game.frames(1);
}

TEST_F(SkillChoice, ALevelRaisedByExperienceOpensTheChoiceOneSecondLater) {
    game.stats->setExp(10);  // fills the bar: one level now, the choice in 1 s of game time
    EXPECT_EQ(game.stats->Level(), 2);
    game.seconds(0.9f);
    EXPECT_FALSE(ui.choiceOpen());
    game.seconds(0.2f);
    EXPECT_TRUE(ui.choiceOpen());
    EXPECT_EQ(plat::Time::timeScale(), 0);
}

TEST_F(SkillChoice, ADeadPlayerGetsNoChoice) {
    game.stats->setExp(10);
    // Health drops to 0 only after the experience has raised the level, and 1.2 s runs past the
    // moment at which a living player would get the choice.
    game.stats->setHp(0);
    game.seconds(1.2f);
    EXPECT_FALSE(ui.choiceOpen());
    EXPECT_EQ(plat::Time::timeScale(), 1);
}

// --- the draw ----------------------------------------------------------------------------

TEST(GenerateNumber3, ThreeDistinctIndicesEachCardOfferedAboutThreeTimesInFourteen) {
    UiGame game;
    plat::Random::seed(7);
    // 14000 * 3 / 14 is exactly 3000 in integer arithmetic because the multiplication comes first,
    // so each card must turn up between 2750 and 3250 times.
    constexpr int kDraws = 14000;
    std::array<int, 14> offered{};
    for (int d = 0; d < kDraws; ++d) {
        const std::array<int, 3> n = game.manager->GenerateNumber3();
        ASSERT_TRUE(n[0] != n[1] && n[0] != n[2] && n[1] != n[2]);
        for (int v : n) {
            ASSERT_GE(v, 0);
            ASSERT_LT(v, 14);
            ++offered[v];
        }
    }
    // 3/14 of the draws, within five standard deviations (sd ≈ 48.6 here).
    for (int c : offered) EXPECT_NEAR(c, kDraws * 3 / 14, 250);
}

TEST(GenerateNumber3, WithExactlyThreeTemplatesEveryOrderComesUp) {
    UiGame game(true, 3);
    plat::Random::seed(11);
    std::set<std::array<int, 3>> orders;
    // Three indices can be ordered in 3! = 6 ways, and the set keeps each order once; 600 draws
    // give about 100 for each.
    for (int d = 0; d < 600; ++d) orders.insert(game.manager->GenerateNumber3());
    EXPECT_EQ(orders.size(), 6u);
}

TEST(GenerateNumber3, FewerThanThreeTemplatesOpenNothingInsteadOfDrawingForever) {
    // Three different indices cannot be found among two templates, so LevelUp() has to give up
    // before it stops time.
    UiGame game(true, 2);
    game.manager->LevelUp();
    EXPECT_FALSE(game.manager->choiceOpen());
    EXPECT_EQ(plat::Time::timeScale(), 1);
}

}  // namespace
