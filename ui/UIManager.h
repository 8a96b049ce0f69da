#pragma once
#include <array>
#include <functional>
#include <vector>

#include "core/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class UserView;

// The UI manager: the level-up skill choice (time stops, three distinct cards fade in, a
// card taken gives its skill and restarts time) and the HUD (health, experience and level,
// stage, tap-to-start overlay, settings toggles, body-skill button, lose panel).
class UIManager : public Singleton<UIManager> {
public:
    static constexpr float kFadeSeconds = 0.4f;       // nominal; the fade counts frames
    static constexpr float kFadeStepPerFrame = 0.02f;  // fade timer added each frame
    static constexpr float kSettingOpenSeconds = 5;    // toggles stay unfolded this long
    static constexpr float kDamBodyCoolSeconds = 60;   // full cool-down of the body skill

    // --- skill choice --------------------------------------------------------------------
    plat::Ref<plat::Image> skillBackGround;         // the panel; carries a CanvasGroup
    std::vector<plat::Ref<plat::Button>> SkillButtons;  // card templates [Limit: >= 3]
    plat::Ref<plat::Transform> skillButton1, skillButton2, skillButton3;  // the three slots

    // --- HUD -----------------------------------------------------------------------------
    plat::Ref<plat::Image> start;        // tap-to-start overlay
    bool startBool = false;              // the overlay has been dismissed
    plat::Ref<plat::Button> settings;    // unfolds and folds the two toggles
    plat::Ref<plat::Button> vir, music;  // vibration and music toggles
    std::vector<plat::Sprite> virButtonImage, musicButtonImage;  // [0] on, [1] off
    plat::Ref<plat::Text> virLabel, musicLabel;  // beside the icons: "Vibration: On" / "Off", "Music: ..."
    bool virBool = true;                 // vibration on: enemies' haptic pulses play (both kept in UserSettings)
    bool musicBool = true;               // music on: the icon and the mixer's music follow it
    plat::Ref<plat::Image> hpImage;      // fill = Hp / MaxHp
    plat::Ref<plat::Text> lv;            // "Stage N"
    plat::Ref<UserView> userView;        // experience bar and level text
    plat::Ref<plat::Button> DamBodyButton;  // fires the body skill; locked while cooling down
    plat::Ref<plat::Image> DamBodySkill;    // cool-down fill: 1 just used, 0 ready
    plat::Ref<plat::SceneObject> Lose;      // lose panel, shown while the player is dead
    plat::Ref<plat::Button> loseButton;     // on the lose panel: play the level again

    // Stops game time and shows three drawn cards, fading in over 20 frames. A level-up
    // that comes while a choice is on show opens right after that one's card is taken.
    void LevelUp();
    // Three distinct indices into SkillButtons, uniformly drawn, in draw order.
    std::array<int, 3> GenerateNumber3();
    // Removes the cards on show (at the end of the frame); opens a waiting choice.
    void DestroyLevelUp();
    // Puts an open choice and any waiting ones away without a card (a restart from the pause
    // panel resets the hero's record anyway): cards gone, panel hidden, time scale 1.
    void PutAwayChoice();
    // Counts kFadeStepPerFrame per frame (not game time, so it runs while time is stopped):
    // updateAction(timer / duration) at once and then each frame, callBack once timer >
    // duration.
    plat::Routine UpdateProgress(float duration, std::function<void(float)> updateAction,
                                 std::function<void()> callBack);

    // For the level flow: the tap-to-start overlay shown again (and waiting for a tap), and
    // the lose panel hidden.
    void ShowStart();
    void HideLose();
    // Raised by the lose panel's button: the level flow replays the level (it subscribes at
    // start-up, so the HUD never calls up into it).
    static plat::Signal& ReplayAsked();

    // Press handlers.
    void OnSelectSkill();
    void Setting();
    void LoseButton();
    void DamBodyOn();
    void virButtonOn();
    void MusicButtonOn();

    bool choiceOpen() const { return _choiceOpen; }
    int pendingLevelUps() const { return _pendingLevelUps; }

    void onFirstFrame() override;
    void onFrame() override;
    static void reflect(plat::Reflector<UIManager>& r);

private:
    void SetCardsInteractable(bool on);

    plat::Ref<plat::Button> bt1, bt2, bt3;  // the cards of the latest draw
    plat::Ref<plat::CanvasGroup> _canvasGroup;
    bool settingOpen = false;
    float settingCloseTime = 0;  // seconds of game time until the toggles fold away
    bool _choiceOpen = false;    // cards on show, none taken yet
    int _pendingLevelUps = 0;    // level-ups waiting for the choice on show
};
