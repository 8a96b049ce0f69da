/*
 * Runs the pause panel, with the active flags of its objects as the only state: the panel being
 * active means paused, and inside it either the main list or the settings list shows.
 * onFirstFrame() wires the buttons and hides the panel, onFrame() sends keys and a lost focus to
 * the same handlers the buttons use, and Open() and Resume() switch the panel and the time pause
 * together. The settings themselves live in plat::UserSettings: the handlers write there and
 * RefreshLabels() reads back from it.
 */
#include "ui/PauseMenu.h"

#include <cmath>

#include "levels/LevelManager.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/store/UserSettings.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace {

// A button that is unassigned or has no Text below it is passed over, so RefreshLabels() can name
// every setting without checks of its own.
void setLabel(plat::Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->componentInChildren<plat::Text>()) label->text = text;
}

void setActive(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

std::string PauseMenu::OnOff(bool on) { return on ? "On" : "Off"; }

// Rounds to the nearest percent: 0.746 shows as 75%, where a plain cast would show 74%.
std::string PauseMenu::Percent(float volume) { return std::to_string(int(std::lround(volume * 100))) + "%"; }

// There is no separate flag to keep in step with the panel; without a panel the menu counts as
// closed.
bool PauseMenu::IsOpen() const { return panel && panel->activeLocally(); }

void PauseMenu::onFirstFrame() {
    if (!panel || !mainList || !settingsList) {
        plat::Log::error("PauseMenu on \"" + sceneObject().name +
                         "\": needs panel, mainList and settingsList; the pause panel is off");
        return;
    }
    // Pairs each button with its handler so that one loop wires them all. The references point at
    // this component's own fields and are used only during this call. A further button needs a row
    // here as well as its field in reflect().
    struct Wire {
        plat::Ref<plat::Button>& button;
        void (PauseMenu::*action)();
    };
    const Wire wires[] = {{pauseButton, &PauseMenu::Open},          {resumeButton, &PauseMenu::Resume},
                          {restartButton, &PauseMenu::RestartLevel}, {settingsButton, &PauseMenu::OpenSettings},
                          {quitButton, &PauseMenu::QuitToTitle},     {musicToggle, &PauseMenu::ToggleMusic},
                          {soundVolume, &PauseMenu::StepSoundVolume}, {musicVolume, &PauseMenu::StepMusicVolume},
                          {vibrationToggle, &PauseMenu::ToggleVibration}, {shakeToggle, &PauseMenu::ToggleShake},
                          {backButton, &PauseMenu::CloseSettings}};
    for (const Wire& w : wires) {
        // Buttons are optional, unlike the three objects tested above: an unassigned one is
        // skipped.
        if (w.button) w.button->onPress.addListener(*this, w.action);
    }
    // The scene may hold the panel active. Hiding it directly, not through Resume(), leaves the
    // time pause untouched.
    panel->setActive(false);
    RefreshLabels();
}

void PauseMenu::onFrame() {
    if (!panel) return;
    const bool toggle = plat::Input::keyPressed(plat::Key::Escape) || plat::Input::keyPressed(plat::Key::PadStart);
    // The two branches exclude each other, so one press cannot close the panel and open it again
    // in the same frame. A lost focus counts only while the panel is closed: it can open the menu
    // but not close it.
    if (IsOpen()) {
        // Back steps out of the settings first, then closes the panel.
        if (toggle) settingsList && settingsList->activeLocally() ? CloseSettings() : Resume();
    } else if (toggle || plat::Input::focusLost()) {
        Open();
    }
}

void PauseMenu::onDestroy() {
    // A pause must not outlive its panel (the HUD goes at a quit to the title).
    if (IsOpen()) plat::Time::setPaused(false);
}

void PauseMenu::Open() {
    if (!panel) return;
    panel->setActive(true);
    // Resume() hides only the panel and leaves the lists as they were, so each opening has to
    // choose the main list again.
    setActive(mainList, true);
    setActive(settingsList, false);
    plat::Time::setPaused(true);
    RefreshLabels();
}

void PauseMenu::Resume() {
    setActive(panel, false);
    plat::Time::setPaused(false);
}

void PauseMenu::RestartLevel() {
    // Comes before the look-up of the level, so the panel closes and the pause is lifted even when
    // there is nothing to replay.
    Resume();
    if (UIManager* ui = UIManager::Instance()) ui->PutAwayChoice();
    LevelManager* level = LevelManager::Instance();
    if (!level) {
        plat::Log::warn("PauseMenu.RestartLevel: no LevelManager in this run to replay the level");
        return;
    }
    level->rePlay();
}

void PauseMenu::OpenSettings() {
    setActive(mainList, false);
    setActive(settingsList, true);
    RefreshLabels();
}

void PauseMenu::CloseSettings() {
    setActive(settingsList, false);
    setActive(mainList, true);
    // Saves once on leaving the list; the toggles and volume steps do not call save() themselves.
    plat::UserSettings::save();
}

void PauseMenu::QuitToTitle() {
    // With the panel closed here, onDestroy() finds nothing left to undo when the HUD is destroyed
    // below.
    Resume();
    plat::UserSettings::save();
    // Tweens are ended while their targets still exist, so none goes on driving an object of the
    // HUD or the level.
    plat::Tween::killAll();
    // The choice's stop ends with the level it was in.
    plat::Time::setTimeScale(1);
    // The HUD is a manager that survives loads; the title has none, and the next level
    // brings its own copy, which becomes the instance.
    destroy(&sceneObject());
    // Nothing of this component is used after destroy(): the scene name is a static constant.
    plat::loadSceneAsync(kTitleScene);
}

void PauseMenu::ToggleMusic() {
    plat::UserSettings::setMusicOn(!plat::UserSettings::musicOn());
    // UIManager's flag is set from the stored setting, not flipped by itself, so the two agree
    // afterwards even if they differed before.
    if (UIManager* ui = UIManager::Instance()) ui->musicBool = plat::UserSettings::musicOn();
    RefreshLabels();
}

void PauseMenu::StepSoundVolume() {
    const float next = plat::UserSettings::soundVolume() + kVolumeStep;
    // The margin above 1 absorbs float error, so full volume is reached before the wrap: 0.75
    // steps to 1, then 1 gives 1.25 and becomes 0. A value off the quarter steps can miss full
    // volume: 0.9 gives 1.15 and goes straight to 0.
    plat::UserSettings::setSoundVolume(next > 1.001f ? 0.f : next);
    RefreshLabels();
}

void PauseMenu::StepMusicVolume() {
    const float next = plat::UserSettings::musicVolume() + kVolumeStep;
    plat::UserSettings::setMusicVolume(next > 1.001f ? 0.f : next);
    RefreshLabels();
}

void PauseMenu::ToggleVibration() {
    plat::UserSettings::setVibration(!plat::UserSettings::vibration());
    if (UIManager* ui = UIManager::Instance()) ui->virBool = plat::UserSettings::vibration();
    RefreshLabels();
}

void PauseMenu::ToggleShake() {
    plat::UserSettings::setScreenShake(!plat::UserSettings::screenShake());
    // UIManager gets no copy of this one; the overlay goes by the setting itself.
    RefreshLabels();
}

// Rewrites every setting's label from the stored values, whichever one changed, so a handler need
// not know which label is its own.
void PauseMenu::RefreshLabels() {
    setLabel(musicToggle.get(), "Music: " + OnOff(plat::UserSettings::musicOn()));
    setLabel(soundVolume.get(), "Sound volume: " + Percent(plat::UserSettings::soundVolume()));
    setLabel(musicVolume.get(), "Music volume: " + Percent(plat::UserSettings::musicVolume()));
    setLabel(vibrationToggle.get(), "Vibration: " + OnOff(plat::UserSettings::vibration()));
    setLabel(shakeToggle.get(), "Screen shake: " + OnOff(plat::UserSettings::screenShake()));
}

void PauseMenu::reflect(plat::Reflector<PauseMenu>& r) {
    using P = PauseMenu;
    // IsOpen has a getter only, as it is derived from the panel; opening and closing go through
    // the methods, which also handle the time pause.
    r.field("pauseButton", &P::pauseButton)
        .field("panel", &P::panel)
        .field("mainList", &P::mainList)
        .field("resumeButton", &P::resumeButton)
        .field("restartButton", &P::restartButton)
        .field("settingsButton", &P::settingsButton)
        .field("quitButton", &P::quitButton)
        .field("settingsList", &P::settingsList)
        .field("musicToggle", &P::musicToggle)
        .field("soundVolume", &P::soundVolume)
        .field("musicVolume", &P::musicVolume)
        .field("vibrationToggle", &P::vibrationToggle)
        .field("shakeToggle", &P::shakeToggle)
        .field("backButton", &P::backButton)
        .property("IsOpen", [](P& p) { return p.IsOpen(); })
        .method("Open", &P::Open)
        .method("Resume", &P::Resume)
        .method("RestartLevel", &P::RestartLevel)
        .method("OpenSettings", &P::OpenSettings)
        .method("CloseSettings", &P::CloseSettings)
        .method("QuitToTitle", &P::QuitToTitle)
        .method("ToggleMusic", &P::ToggleMusic)
        .method("StepSoundVolume", &P::StepSoundVolume)
        .method("StepMusicVolume", &P::StepMusicVolume)
        .method("ToggleVibration", &P::ToggleVibration)
        .method("ToggleShake", &P::ToggleShake);
}

static const bool registered = plat::registerComponent<PauseMenu>("PauseMenu");
