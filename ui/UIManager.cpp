/*
 * Runs the level-up card choice and refreshes the HUD each frame. The SkillChoiceDue signal leads
 * to LevelUp, which stops time, fills the three slots and starts a frame-counted fade. A card's
 * press then goes through SkillCard::Take back into DestroyLevelUp, which clears the cards and
 * opens the next waiting choice; _choiceOpen and _pendingLevelUps keep it to one choice at a time.
 * The HUD polls instead: onFrame copies the registered player's state into bars and texts, and
 * reads the flags and fold timer that the settings handlers change.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/world/ObjectPath.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"
#include "platform/store/UserSettings.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/SkillCard.h"
#include "ui/UserView.h"

namespace {

// Accepts null, so HUD parts may be left unset; switches the whole object, not just the component.
void setObjectActive(plat::Component* c, bool on) {
    if (c) c->sceneObject().setActive(on);
}

// Compares first, so it can run every frame without touching an unchanged label.
void showWords(plat::Text* label, const char* words) {
    if (label && label->text != words) label->text = words;
}

}  // namespace

// --- skill choice ------------------------------------------------------------------------

void UIManager::LevelUp() {
    if (_choiceOpen) {
        // New cards now would orphan the ones on show; this choice follows the current one.
        ++_pendingLevelUps;
        return;
    }
    // Checked before time stops, so an incomplete scene logs an error and plays on instead of
    // freezing without cards.
    if (SkillButtons.size() < 3 || !skillBackGround || !skillButton1 || !skillButton2 || !skillButton3) {
        plat::Log::error("UIManager on \"" + sceneObject().name +
                         "\": the skill choice needs skillBackGround, the slots skillButton1..3 and at "
                         "least three SkillButtons card templates");
        return;
    }
    // Stays 0 until SkillCard::Take or PutAwayChoice sets the scale back to 1.
    plat::Time::setTimeScale(0);
    const std::array<int, 3> drawn = GenerateNumber3();
    skillBackGround->sceneObject().setActive(true);
    // May be null: the cards then show without a fade, but still become pressable when the routine
    // ends.
    _canvasGroup = skillBackGround->component<plat::CanvasGroup>();

    plat::Transform* slots[3] = {skillButton1.get(), skillButton2.get(), skillButton3.get()};
    plat::Ref<plat::Button>* cards[3] = {&bt1, &bt2, &bt3};
    for (int i = 0; i < 3; ++i) {
        plat::Button* tmpl = SkillButtons[drawn[i]].get();
        if (!tmpl) {
            // Drops the card of an earlier draw, so later loops over bt1..bt3 skip this slot.
            cards[i]->reset();
            plat::Log::error("UIManager: SkillButtons[" + std::to_string(drawn[i]) + "] is not set");
            continue;
        }
        plat::SceneObject* copy = instantiate(tmpl->sceneObject(), slots[i], false);
        *cards[i] = copy->component<plat::Button>();
    }
    _choiceOpen = true;

    // A card must not be taken while it fades in; finish below unlocks all three.
    SetCardsInteractable(false);
    if (_canvasGroup) _canvasGroup->alpha = 0;
    for (plat::Ref<plat::Button>* card : cards) {
        // Registered before the card's script adds its own listener in onFirstFrame; called in
        // that order, the effect comes before the skill.
        if (*card) (*card)->onPress.addListener(*this, &UIManager::OnSelectSkill);
    }
    auto fade = [this](float f) {
        // The clamp catches an overshoot: a step taken at timer 0.4 passes 0.42 / 0.4 = 1.05.
        if (_canvasGroup) _canvasGroup->alpha = std::clamp(f, 0.f, 1.f);  // lerp 0 → 1
    };
    auto finish = [this] {
        if (_canvasGroup) _canvasGroup->alpha = 1;
        SetCardsInteractable(true);
    };
    startRoutine(UpdateProgress(kFadeSeconds, fade, finish));
}

std::array<int, 3> UIManager::GenerateNumber3() {
    // -1 marks an unfilled place and never equals a drawn index, so it cannot cause a false
    // repeat.
    std::array<int, 3> drawn{-1, -1, -1};
    const int n = static_cast<int>(SkillButtons.size());
    assert(n >= 3 && "three distinct cards need at least three templates");
    // Where assert is compiled out, this returns three -1 values; with fewer than three templates
    // the redraw loop would never end.
    if (n < 3) return drawn;
    for (int i = 0; i < 3; ++i) {
        int v;
        // Draws again on a repeat: with {2, -1, -1} a second 2 is rejected, while a 4 is kept.
        do {
            v = plat::Random::range(0, n);
        } while (std::find(drawn.begin(), drawn.end(), v) != drawn.end());
        drawn[i] = v;
    }
    return drawn;
}

void UIManager::DestroyLevelUp() {
    for (plat::Ref<plat::Button>* card : {&bt1, &bt2, &bt3}) {
        // Take gets here from inside the card's own press, so the card has to last until that call
        // returns; the removal waits for the end of the frame.
        if (*card) destroy(&(*card)->sceneObject());
    }
    // Cleared before LevelUp runs, which would otherwise see a choice still open and only raise
    // the counter again.
    _choiceOpen = false;
    // One waiting choice per card taken: with 2 waiting, one opens now and 1 stays queued.
    if (_pendingLevelUps > 0) {
        --_pendingLevelUps;
        LevelUp();
    }
}

void UIManager::PutAwayChoice() {
    // With no choice open the time scale is left alone, so a value set by other code stays.
    if (!_choiceOpen) return;
    // Zeroed first, or DestroyLevelUp would open the next waiting choice at once.
    _pendingLevelUps = 0;
    stopRoutines();  // the fade would make the cards of the put-away choice pressable
    DestroyLevelUp();
    if (skillBackGround) skillBackGround->sceneObject().setActive(false);
    plat::Time::setTimeScale(1);
}

// Both functions are taken by value, so the coroutine frame still owns them after LevelUp has
// returned. The duration must be positive, as it is the divisor.
plat::Routine UIManager::UpdateProgress(float duration, std::function<void(float)> updateAction,
                                        std::function<void()> callBack) {
    float timer = 0;
    for (;;) {
        // Tested before the step, so callBack comes a frame after the last update. With duration
        // 0.4 the updates run 0.05, 0.10 and on to about 1, at one step per frame whatever the
        // frame rate.
        if (timer > duration) {
            if (callBack) callBack();
            co_return;
        }
        timer += kFadeStepPerFrame;
        if (updateAction) updateAction(timer / duration);
        co_await plat::NextFrame{};
    }
}

void UIManager::SetCardsInteractable(bool on) {
    for (plat::Ref<plat::Button>* card : {&bt1, &bt2, &bt3}) {
        // A ref is empty when its card template was not set.
        if (*card) (*card)->interactable = on;
    }
}

void UIManager::OnSelectSkill() {
    // Plays the effect only; the skill itself comes from the card's own handler through
    // SkillCard::Take.
    if (JoyStickDemoCharacterController* player = SkillCard::Player("the skill-learned effect")) player->StudySkillEffect();
}

// --- HUD ---------------------------------------------------------------------------------

void UIManager::onFirstFrame() {
    // Scene data cannot name an Image's own "type" (the key names the component), so the
    // bars are made fill images here.
    for (plat::Image* bar : {hpImage.get(), DamBodySkill.get(), userView ? userView->fillImage.get() : nullptr}) {
        if (bar) bar->type = plat::ImageType::Filled;
    }
    // Empties the preference store each time this manager starts, so lasting values cannot be kept
    // there.
    plat::Prefs::deleteAll();
    CharacterState::SkillChoiceDue().addListener(*this, &UIManager::LevelUp);
    if (settings) settings->onPress.addListener(*this, &UIManager::Setting);
    if (loseButton) loseButton->onPress.addListener(*this, &UIManager::LoseButton);
    if (DamBodyButton) DamBodyButton->onPress.addListener(*this, &UIManager::DamBodyOn);
    if (vir) vir->onPress.addListener(*this, &UIManager::virButtonOn);
    if (music) music->onPress.addListener(*this, &UIManager::MusicButtonOn);
    // The toggles show the player's own choices, which outlive a new game (they live in the
    // platform's settings, not in the preference store erased above).
    virBool = plat::UserSettings::vibration();
    musicBool = plat::UserSettings::musicOn();
    // Only logged: onFrame checks the sizes again before indexing and leaves the icons as they
    // are.
    if (virButtonImage.size() < 2 || musicButtonImage.size() < 2) {
        plat::Log::error("UIManager on \"" + sceneObject().name +
                         "\": virButtonImage and musicButtonImage need two sprites each (on, off)");
    }
}

void UIManager::onFrame() {
    // Counts game time, so the toggles do not fold while a choice has time stopped.
    if (settingCloseTime > 0) settingCloseTime -= plat::Time::frameTime();
    // Also true on the first frame, as the timer starts at 0, so the toggles begin folded.
    // Clearing settingOpen makes the next settings press unfold them.
    if (settingCloseTime <= 0) {
        settingOpen = false;
        setObjectActive(music.get(), false);
        setObjectActive(vir.get(), false);
    }

    if (lv) lv->text = "Stage " + std::to_string(GameManager::GetCurStageLevel());

    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    // Without a player or its state, the bars and level text keep their last values.
    if (CharacterState* state = player ? player->state.get() : nullptr) {
        if (hpImage) hpImage->fillAmount = state->Hp() / state->MaxHp();
        if (userView) {
            userView->UpdateProgress(state->Exp() / state->MaxExp());
            userView->UpdateLvText(state->Level());
        }
        const float cooling = state->CoolingTime();
        // 45 seconds left give 45 / 60 = 0.75; a negative value counts as ready and empties the
        // fill.
        if (DamBodySkill) DamBodySkill->fillAmount = cooling >= 0 ? cooling / kDamBodyCoolSeconds : 0;
        // A cool-down in progress blocks the button, as players expect.
        if (DamBodyButton) DamBodyButton->interactable = !(cooling > 0);
    }

    // Keys and a controller play the choice too: 1, 2 and 3 take the cards left to right
    // (once they are pressable, as a finger's press).
    if (_choiceOpen && !plat::Time::paused()) {
        const plat::Key keys[3] = {plat::Key::Num1, plat::Key::Num2, plat::Key::Num3};
        plat::Ref<plat::Button>* cards[3] = {&bt1, &bt2, &bt3};
        for (int k = 0; k < 3; ++k) {
            if (!plat::Input::keyPressed(keys[k]) || !*cards[k]) continue;
            (*cards[k])->press();
            // One card per frame: the press may already have put the next choice's cards into
            // bt1..bt3.
            break;
        }
    }

    // The first press dismisses the overlay: a finger's, the action key's or Enter.
    const bool anyPress = plat::Input::pointerDown() || plat::Input::actionDown() ||
                          plat::Input::keyPressed(plat::Key::Return);
    // startBool limits this to once per showing; ShowStart arms it again.
    if (anyPress && !startBool) {
        startBool = true;
        setObjectActive(start.get(), false);
    }

    // Set from isDie every frame, so while a player is registered other code cannot keep the panel
    // open or shut for long.
    if (Lose && player) Lose->setActive(player->isDie);

    if (vir && virButtonImage.size() >= 2) {
        if (auto* image = vir->component<plat::Image>()) image->sprite = virButtonImage[virBool ? 0 : 1];
    }
    if (music && musicButtonImage.size() >= 2) {
        if (auto* image = music->component<plat::Image>()) image->sprite = musicButtonImage[musicBool ? 0 : 1];
    }
    // The icons' state in words too; written only on a change, so a steady frame costs nothing.
    showWords(virLabel.get(), virBool ? "Vibration: On" : "Vibration: Off");
    showWords(musicLabel.get(), musicBool ? "Music: On" : "Music: Off");
}

void UIManager::Setting() {
    settingOpen = !settingOpen;
    if (!settingOpen) {  // they were unfolded: fold them now
        settingCloseTime = 0;
        setObjectActive(music.get(), false);
        setObjectActive(vir.get(), false);
    } else {
        // Without this, onFrame would fold the toggles again on its next pass.
        settingCloseTime = kSettingOpenSeconds;
        setObjectActive(music.get(), true);
        setObjectActive(vir.get(), true);
    }
}

void UIManager::virButtonOn() {
    virBool = !virBool;
    plat::UserSettings::setVibration(virBool);
    plat::UserSettings::save();
    // Restarts the full wait, so the toggles do not fold right after a press: 1.2 seconds left
    // become 5.
    settingCloseTime = kSettingOpenSeconds;
}

void UIManager::MusicButtonOn() {
    musicBool = !musicBool;
    plat::UserSettings::setMusicOn(musicBool);  // the mixer follows at once
    plat::UserSettings::save();
    settingCloseTime = kSettingOpenSeconds;
}

void UIManager::DamBodyOn() {
    // This handler does not look at the cool-down; onFrame locks the button instead.
    if (JoyStickDemoCharacterController* player = SkillCard::Player("the body skill")) player->DamBody();
}

void UIManager::ShowStart() {
    // Needed besides showing the overlay: while startBool is set, onFrame ignores presses and the
    // overlay would stay up.
    startBool = false;
    setObjectActive(start.get(), true);
}

void UIManager::HideLose() {
    // Lasts only once the player is no longer dead, since onFrame shows the panel again while
    // isDie is set.
    if (Lose) Lose->setActive(false);
}

plat::Signal& UIManager::ReplayAsked() {
    // Created on the first call, so a subscriber can connect before any UIManager exists, whatever
    // the static initialisation order.
    static plat::Signal signal;
    return signal;
}

void UIManager::LoseButton() { ReplayAsked().invoke(); }

void UIManager::reflect(plat::Reflector<UIManager>& r) {
    using U = UIManager;
    // The strings are the lookup names, private members included; renaming a member in C++ leaves
    // them unchanged.
    r.field("skillBackGround", &U::skillBackGround)
        .field("SkillButtons", &U::SkillButtons)
        .field("skillButton1", &U::skillButton1)
        .field("skillButton2", &U::skillButton2)
        .field("skillButton3", &U::skillButton3)
        .field("bt1", &U::bt1)
        .field("bt2", &U::bt2)
        .field("bt3", &U::bt3)
        .field("_canvasGroup", &U::_canvasGroup)
        .field("start", &U::start)
        .field("startBool", &U::startBool)
        .field("settings", &U::settings)
        .field("vir", &U::vir)
        .field("music", &U::music)
        .field("virButtonImage", &U::virButtonImage)
        .field("musicButtonImage", &U::musicButtonImage)
        .field("virLabel", &U::virLabel)
        .field("musicLabel", &U::musicLabel)
        .field("virBool", &U::virBool)
        .field("musicBool", &U::musicBool)
        .field("settingOpen", &U::settingOpen)
        .field("settingCloseTime", &U::settingCloseTime)
        .field("hpImage", &U::hpImage)
        .field("lv", &U::lv)
        .field("userView", &U::userView)
        .field("DamBodyButton", &U::DamBodyButton)
        .field("DamBodySkill", &U::DamBodySkill)
        .field("Lose", &U::Lose)
        .field("loseButton", &U::loseButton)
        .property("choiceOpen", &U::choiceOpen)
        .property("pendingLevelUps", &U::pendingLevelUps)
        .property("Instance", [](U&) { return Instance(); })
        .property("IsInitialized", [](U&) { return IsInitialized(); })
        .method("LevelUp", &U::LevelUp)
        .method("GenerateNumber3", +[](U& u) {
            // Copied into a vector, so callers by name get a list type instead of a fixed-size
            // array.
            const std::array<int, 3> a = u.GenerateNumber3();
            return std::vector<int>(a.begin(), a.end());
        })
        .method("DestroyLevelUp", &U::DestroyLevelUp)
        .method("PutAwayChoice", &U::PutAwayChoice)
        .method("OnSelectSkill", &U::OnSelectSkill)
        .method("Setting", &U::Setting)
        .method("LoseButton", &U::LoseButton)
        .method("ShowStart", &U::ShowStart)
        .method("HideLose", &U::HideLose)
        .method("DamBodyOn", &U::DamBodyOn)
        .method("virButtonOn", &U::virButtonOn)
        .method("MusicButtonOn", &U::MusicButtonOn);
}

// Runs during static initialisation; the returned bool only gives the lambda a variable to
// initialise.
static const bool registered = [] {
    plat::registerComponent<UIManager>("UIManager");
    // Scenario and tool paths: $ui is the manager's object.
    plat::ObjectPath::addRoot("$ui", [] {
        // Looked up on each use rather than stored, so the path yields null when there is no
        // manager.
        UIManager* ui = UIManager::Instance();
        return ui ? &ui->sceneObject() : nullptr;
    });
    return true;
}();
