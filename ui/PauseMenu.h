#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

// The pause panel over a level: Esc (or the browser's and phone's back), a controller's
// Start, the HUD's pause button, or the window losing the focus open it; game time stands
// still while it is open. Resume, Restart level (as the lose panel's replay), Settings
// (music on/off, the two volumes, vibration, screen shake: the player's own settings, kept
// apart from the saved game) and Quit to title.
//
// The pause holds game time apart from the time scale (plat::Time::setPaused), so it
// composes with the skill choice's stop in either order: closing the pause leaves time
// stopped while a choice is still open, and a card taken under the pause does not restart
// time until the pause closes. Lives on the HUD's root, beside UIManager.
class PauseMenu : public plat::Behaviour {
public:
    static constexpr const char* kTitleScene = "Title";
    static constexpr float kVolumeStep = 0.25f;  // a volume button adds this, past full back to 0

    plat::Ref<plat::Button> pauseButton;   // on the HUD
    plat::Ref<plat::SceneObject> panel;    // full-screen: blocks presses on what is under it
    plat::Ref<plat::SceneObject> mainList; // Resume, Restart level, Settings, Quit to title
    plat::Ref<plat::Button> resumeButton, restartButton, settingsButton, quitButton;
    plat::Ref<plat::SceneObject> settingsList;
    plat::Ref<plat::Button> musicToggle, soundVolume, musicVolume, vibrationToggle, shakeToggle, backButton;

    bool IsOpen() const;
    void Open();
    void Resume();
    // The level again, as the lose panel's button: an open skill choice is put away first
    // (the replay resets the hero's record, so its level-up goes with it).
    void RestartLevel();
    void OpenSettings();
    void CloseSettings();
    // Back to the title: time runs again and the HUD goes with the level (the next level
    // brings its own); the continue point stays, so Continue comes back here.
    void QuitToTitle();
    void ToggleMusic();
    void StepSoundVolume();
    void StepMusicVolume();
    void ToggleVibration();
    void ToggleShake();

    // "On" / "Off", and a volume in whole percent: the labels' words.
    static std::string OnOff(bool on);
    static std::string Percent(float volume);

    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;
    static void reflect(plat::Reflector<PauseMenu>& r);

private:
    void RefreshLabels();
};
