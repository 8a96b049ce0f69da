#pragma once
#include "core/Singleton.h"

// Where the player is found, the stage counter in the preference store, the end of a
// jump-pad jump, and the developer screenshot keys (P stops time and captures, K resumes).
class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* kStageKey = "STAGE_LEVEL_a";
    static constexpr float kJumpSeconds = 0.5f;
    // Highest stage the counter reaches (it stays there); a stored value outside 1 … this is
    // refused with a warning and read as 1, the counter of a fresh game.
    static constexpr int kMaxStage = 1'000'000;

    // The current scene's player controller; the previous scene's (destroyed, so empty)
    // until the new one registers on its first frame. Held as a behaviour: the game's
    // lowest folder knows there is a player, not what one is (the player's folder gives
    // the typed look-up, JoyStickDemoCharacterController::Registered()).
    plat::Ref<plat::Behaviour> Player;
    float JumpTime = 0;    // seconds of game time since the current jump began
    bool JumpBool = true;  // no jump-pad jump in progress

    void RisPlayer(plat::Behaviour* go);
    // The registered player of the manager's instance, or null (no manager, no player yet,
    // or the player gone).
    static plat::Behaviour* RegisteredPlayer();
    static int GetCurStageLevel();
    static void UpStageLevel();

    void onFrame() override;
    static void reflect(plat::Reflector<GameManager>& r);

    // The folder and file name P writes to, from the data path, product name and screen size.
    static std::string ScreenshotFolder();
    static std::string ScreenshotName();

private:
    void JumpTimer();
    void ScreenshotKeys();
};
