/*
 * Checks what the HUD shows and how it answers presses, from the fold-out toggles and the drawn
 * fills to the start overlay and the lose panel. The Hud tests change state through taps or by
 * writing to the player's record, run frames so that the HUD picks the values up, and then read
 * the widgets. HudBars repeats one such test over a table of values. UserViewBar leaves the HUD
 * out and drives a lone UserView in its own world to examine how the experience bar eases.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyCommon.h"
#include "levels/LevelManager.h"
#include "platform/services/Haptics.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "game/ui/UiGameFixture.h"

namespace {

using test::UiGame;

struct Hud : testing::Test {
    UiGame game;
    UIManager& ui = *game.manager;

    // This and togglesHidden() are not opposites: with just one of the two toggles active both
    // return false, so a half-folded pair fails either check.
    bool togglesShown() const { return ui.vir->sceneObject().activeLocally() && ui.music->sceneObject().activeLocally(); }
    bool togglesHidden() const { return !ui.vir->sceneObject().activeLocally() && !ui.music->sceneObject().activeLocally(); }
    plat::Sprite virIcon() const { return ui.vir->component<plat::Image>()->sprite; }
    plat::Sprite musicIcon() const { return ui.music->component<plat::Image>()->sprite; }
};

TEST(HudStart, TheFirstFrameErasesTheStoreSoTheStageShowsOne) {
    // Written before the fixture is built, because its constructor already runs the first frame,
    // the one that erases the store.
    plat::Prefs::setInt(GameManager::kStageKey, 4);
    plat::Prefs::setString("Player(Copy)", "{}");
    UiGame game;
    EXPECT_FALSE(plat::Prefs::hasKey(GameManager::kStageKey));
    EXPECT_FALSE(plat::Prefs::hasKey("Player(Copy)"));
    EXPECT_EQ(game.manager->lv->text, "Stage 1");
    GameManager::UpStageLevel();
    game.frames(1);
    EXPECT_EQ(game.manager->lv->text, "Stage 2");
}

TEST_F(Hud, StartsWithVibrationAndMusicOnAndTheTogglesFolded) {
    EXPECT_TRUE(ui.virBool);
    EXPECT_TRUE(ui.musicBool);
    EXPECT_TRUE(togglesHidden());
    EXPECT_EQ(virIcon(), ui.virButtonImage[0]);
    EXPECT_EQ(musicIcon(), ui.musicButtonImage[0]);
}

TEST_F(Hud, SettingsUnfoldsTheTogglesForFiveSecondsOfGameTime) {
    game.tap(*ui.settings);
    EXPECT_TRUE(togglesShown());
    game.seconds(4.9f);
    EXPECT_TRUE(togglesShown());
    game.seconds(0.2f);
    EXPECT_TRUE(togglesHidden());
}

TEST_F(Hud, ASecondSettingsPressFoldsAtOnce) {
    game.tap(*ui.settings);
    game.tap(*ui.settings);
    EXPECT_TRUE(togglesHidden());
    game.tap(*ui.settings);
    EXPECT_TRUE(togglesShown()) << "and a third unfolds again";
}

TEST_F(Hud, EachTogglePressRestartsTheFiveSeconds) {
    game.tap(*ui.settings);
    // Settings is pressed at 0 s and the toggle at about 3 s and 4 s. The check near 8.9 s would
    // fail if the fold still counted from the opening (5 s) or from the first toggle press (8 s);
    // counted from the second it comes at 9 s.
    game.seconds(3);
    game.tap(*ui.vir);
    game.seconds(1);
    game.tap(*ui.vir);  // twice within 5 s: back to on
    EXPECT_TRUE(ui.virBool);
    game.seconds(4.9f);
    EXPECT_TRUE(togglesShown()) << "5 s after the second press, not the first";
    game.seconds(0.2f);
    EXPECT_TRUE(togglesHidden());
}

TEST_F(Hud, TheFoldCountdownStandsStillWhileTimeIsStopped) {
    game.tap(*ui.settings);
    // Frames go on at scale 0 but game time does not, so ten seconds of frames use up none of the
    // five.
    plat::Time::setTimeScale(0);
    game.seconds(10);
    EXPECT_TRUE(togglesShown());
    plat::Time::setTimeScale(1);
    game.seconds(5.1f);
    EXPECT_TRUE(togglesHidden());
}

TEST_F(Hud, TogglesFlipTheirSettingIconAndWords) {
    // The fixture builds the toggles without word labels, so the test supplies them. Settings must
    // be tapped before the toggles, which are inactive while folded.
    plat::Text* virWords = game.world.createObject("Words", &ui.vir->transform())->addComponent<plat::Text>();
    plat::Text* musicWords = game.world.createObject("Words", &ui.music->transform())->addComponent<plat::Text>();
    ui.virLabel = virWords;
    ui.musicLabel = musicWords;
    game.tap(*ui.settings);
    EXPECT_EQ(virWords->text, "Vibration: On");
    EXPECT_EQ(musicWords->text, "Music: On");
    game.tap(*ui.vir);
    EXPECT_FALSE(ui.virBool);
    EXPECT_EQ(virIcon(), ui.virButtonImage[1]);
    EXPECT_EQ(virWords->text, "Vibration: Off") << "the off state in words, not only the ring";
    EXPECT_TRUE(ui.musicBool) << "one toggle does not move the other";
    EXPECT_EQ(musicWords->text, "Music: On");
    game.tap(*ui.music);
    EXPECT_FALSE(ui.musicBool);
    EXPECT_EQ(musicIcon(), ui.musicButtonImage[1]);
    EXPECT_EQ(musicWords->text, "Music: Off");
    game.tap(*ui.vir);
    EXPECT_TRUE(ui.virBool);
    EXPECT_EQ(virIcon(), ui.virButtonImage[0]);
    EXPECT_EQ(virWords->text, "Vibration: On");
}

TEST_F(Hud, VibrationOffSilencesEveryHapticPulseUntilItIsTurnedOn) {
    // The counter belongs to no fixture object, so pulses from earlier tests could still be in it.
    // It then goes to 1, stays there for the four pulses made while vibration is off, and ends at
    // 2.
    plat::Haptics::resetCount();
    EnemyCommon::Pulse();
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    game.tap(*ui.settings);
    game.tap(*ui.vir);
    for (int i = 0; i < 3; ++i) EnemyCommon::Pulse();
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    game.tap(*ui.music);  // music changes nothing of it
    EnemyCommon::Pulse();
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    game.tap(*ui.vir);
    EnemyCommon::Pulse();
    EXPECT_EQ(plat::Haptics::pulseCount(), 2);
}

// One set of record values and the fills they must give. Health is measured against the fixture's
// 100, experience against its 10 and the cool-down against 60 s, so 50, 5 and 30 each give 0.5.
struct BarCase {
    float hp, exp, cooling;
    float hpFill, expFill, coolFill;
    bool buttonLocked;
    const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BarCase; cases are then printed with their reason instead of as raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.why; }

class HudBars : public Hud, public testing::WithParamInterface<BarCase> {};

TEST_P(HudBars, ShowHealthExperienceAndCoolDownAsDrawnFills) {
    const auto c = GetParam();
    // Written straight into the record, past the setters: setExp() with 13 of 10 would raise the
    // level, and the overfull bar could not be tested.
    game.stats->characterStateSo->hp = c.hp;
    game.stats->characterStateSo->exp = c.exp;
    game.stats->characterStateSo->coolingTime = c.cooling;
    // Twelve frames make 0.2 s, and the thirteenth leaves room for the ease to end. Together they
    // take 13/60 s off the cool-down, about 0.0036 of its 60 s, hence the wider tolerance of 0.004
    // for that fill.
    game.frames(13);  // the experience bar eases over 0.2 s
    EXPECT_NEAR(ui.hpImage->drawnFill(), c.hpFill, 1e-5f) << c.why;
    EXPECT_NEAR(ui.userView->fillImage->drawnFill(), c.expFill, 1e-5f) << c.why;
    // The cool-down counted on for those frames: 13/60 s of 60 s.
    EXPECT_NEAR(ui.DamBodySkill->drawnFill(), c.coolFill, 0.004f) << c.why;
    EXPECT_EQ(ui.DamBodyButton->interactable, !c.buttonLocked) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, HudBars, testing::Values(
    BarCase{50, 5, -1, 0.5f, 0.5f, 0, false, "halves; no cool-down"},
    BarCase{-1, 0, 60, 0, 0, 1, true, "health -1 draws empty; just used: full cool-down"},
    BarCase{100, 13, 30, 1, 1, 0.5f, true, "experience fraction 1.3 draws full"},
    BarCase{100, 0, 0, 1, 0, 0, false, "a cool-down of exactly 0 is ready"}));

TEST_F(Hud, TheLevelTextShowsTheLevel) {
    game.frames(1);
    EXPECT_EQ(ui.userView->lvText->text, "Lv.1");
    game.stats->characterStateSo->level = 12;
    game.frames(1);
    EXPECT_EQ(ui.userView->lvText->text, "Lv.12");
}

TEST_F(Hud, TheFirstPressAnywhereDismissesTheStartOverlayOnlyOnce) {
    EXPECT_TRUE(ui.start->sceneObject().activeLocally());
    game.ui.click({700, 100});
    EXPECT_TRUE(ui.startBool);
    EXPECT_FALSE(ui.start->sceneObject().activeLocally());
    // The level flow shows it again on a restart; the next press dismisses it again.
    ui.ShowStart();
    EXPECT_FALSE(ui.startBool);
    game.frames(3);
    EXPECT_TRUE(ui.start->sceneObject().activeLocally());
    game.ui.click({10, 10});
    EXPECT_FALSE(ui.start->sceneObject().activeLocally());
}

TEST_F(Hud, TheLosePanelFollowsThePlayersDeathFlag) {
    EXPECT_FALSE(ui.Lose->activeLocally());
    game.hero->isDie = true;
    game.frames(1);
    EXPECT_TRUE(ui.Lose->activeLocally());
    game.hero->isDie = false;
    game.frames(1);
    EXPECT_FALSE(ui.Lose->activeLocally());
}

TEST_F(Hud, TheLoseButtonAsksTheLevelManagerForAReplay) {
    auto* level = game.world.createObject("LevelManager")->addComponent<LevelManager>();
    level->level = {"Sandbox"};
    game.hero->isDie = true;
    // The replay button sits inside the lose panel, so it can be tapped only after a frame has
    // shown that panel.
    game.frames(1);
    game.tap(*ui.loseButton);
    EXPECT_TRUE(level->hpMax) << "rePlay ran";
}

TEST_F(Hud, TheLoseButtonWithoutALevelManagerDoesNothingHarmful) {
    game.hero->isDie = true;
    game.frames(1);
    game.tap(*ui.loseButton);
    EXPECT_TRUE(ui.Lose->activeLocally());
}

TEST_F(Hud, TheBodySkillButtonCallsThePlayersBodySkill) {
    game.tap(*ui.DamBodyButton);
    EXPECT_NEAR(game.stats->CoolingTime(), 60, 0.02f);
    EXPECT_NEAR(game.stats->DamBodyTime(), 15, 0.02f);
}

TEST_F(Hud, TheBodySkillButtonIsLockedWhileCoolingDown) {
    game.stats->characterStateSo->coolingTime = 10;
    // Lets the HUD lock the button before the tap. Had the press gone through, the cool-down would
    // jump to 60 and the body time to 15; instead the first keeps falling from 10 and the second
    // stays negative.
    game.frames(1);
    game.tap(*ui.DamBodyButton);
    EXPECT_LT(game.stats->CoolingTime(), 10);
    EXPECT_LT(game.stats->DamBodyTime(), 0) << "no second body skill during the cool-down";
}

TEST(HudWithoutPlayer, SkipsThePlayerDisplaysAndKeepsRunning) {
    UiGame game(false);
    UIManager& ui = *game.manager;
    ui.hpImage->fillAmount = 0.7f;
    game.frames(2);
    EXPECT_EQ(ui.hpImage->fillAmount, 0.7f);
    EXPECT_FALSE(ui.Lose->activeLocally());
    EXPECT_EQ(ui.lv->text, "Stage 1");
    game.tap(*ui.settings);
    EXPECT_TRUE(ui.vir->sceneObject().activeLocally());
}

struct UserViewBar : testing::Test {
    test::UiWorld w;
    UserView* view = nullptr;
    void SetUp() override {
        plat::SceneObject* o = w.world.createObject("Exp");
        view = o->addComponent<UserView>();
        view->fillImage = o->addComponent<plat::Image>();
        view->fillImage->type = plat::ImageType::Filled;
        view->fillImage->fillAmount = 0;
    }
    float fill() const { return view->fillImage->fillAmount; }
    size_t tweens() { return w.world.system<plat::TweenSystem>().activeCount(); }
    void frames(int n) {
        for (; n > 0; --n) w.frame();
    }
};

TEST_F(UserViewBar, EasesToTheClampedValueOverAFifthOfASecond) {
    view->UpdateProgress(1.3f);
    // At half the time out-quad gives 1 - 0.5 * 0.5 = 0.75, where linear would give 0.5. The
    // targets 1.3 and -4 are clamped to 1 and 0.
    frames(6);  // 0.1 s: on the way, ahead of linear (out-quad)
    EXPECT_GT(fill(), 0.5f);
    EXPECT_LT(fill(), 1);
    frames(7);
    EXPECT_EQ(fill(), 1);
    view->UpdateProgress(-4);
    frames(13);
    EXPECT_EQ(fill(), 0);
}

TEST_F(UserViewBar, AnUnchangedValueStartsNoTween) {
    view->UpdateProgress(0.4f);
    EXPECT_EQ(tweens(), 1u);
    frames(13);
    EXPECT_EQ(tweens(), 0u);
    view->UpdateProgress(0.4f);
    EXPECT_EQ(tweens(), 0u);
    // Clamping comes before the comparison with the last target, so 1.3 and 2 count as the same
    // value and the second call starts nothing.
    view->UpdateProgress(1.3f);
    frames(13);
    view->UpdateProgress(2);  // clamps to the same 1
    EXPECT_EQ(tweens(), 0u);
    view->UpdateProgress(0);  // the first value shown is 0, so 0 at the start is no change either
    EXPECT_EQ(tweens(), 1u);
}

TEST_F(UserViewBar, TheEaseStandsStillWhileTimeIsStopped) {
    plat::Time::setTimeScale(0);
    view->UpdateProgress(0.8f);
    // Thirty frames would be 0.5 s, more than twice the length of the ease, yet at scale 0 the bar
    // does not move.
    frames(30);
    EXPECT_EQ(fill(), 0);
    plat::Time::setTimeScale(1);
    frames(13);
    EXPECT_FLOAT_EQ(fill(), 0.8f);
}

TEST_F(UserViewBar, TheLevelTextReadsLvAndTheNumber) {
    view->lvText = view->sceneObject().addComponent<plat::Text>();
    view->UpdateLvText(7);
    EXPECT_EQ(view->lvText->text, "Lv.7");
}

}  // namespace
