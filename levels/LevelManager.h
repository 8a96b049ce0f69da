#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"

// Moves the game from scene to scene. A level is open (cleared) while the scene object
// named "Enemy" has no children; an open exit calls next() (on to the next scene of
// `level`) or reStart() (everything erased, back to the first scene); the lose panel calls
// rePlay() (the current scene again, at full health). One instance for the whole run: its
// routines keep running across the scene switches they start.
class LevelManager : public Singleton<LevelManager> {
public:
    static constexpr const char* kEnemyParent = "Enemy";
    static constexpr float kNextWaitSeconds = 0.001f;
    static constexpr float kReplayStepSeconds = 0.1f;

    bool open = false;               // the current level is cleared; recomputed every frame
    std::vector<std::string> level;  // scene names in play order, from the scene data
    // Index into `level` of the current scene; not saved. [Limit: 0 … kMaxIndex]
    int i = 0;
    static constexpr int kMaxIndex = 9999;  // far past any level list; files and scripts refused past it
    bool hpMax = false;              // a replay asks the player's delayed load to refill health

    // Fresh record saved, then the Next routine (stage counter +1, the next scene).
    void next();
    // hpMax set, fresh record saved, then the Replay routine (the current scene again).
    // No guard: every call starts another replay.
    void rePlay();
    // Logs "111", erases the preference store, then the ReStart routine (level[0], with
    // the tap-to-start overlay shown again).
    void reStart();
    // The registered player's record back to its template, then saved.
    void RestProperty();
    // A scene entered from outside the flow (the title's Continue or New game): `i` becomes
    // its index in `level`, so the next exit goes on from there; a name not in the list
    // leaves `i` as it is.
    void FollowScene(const std::string& scene);

    plat::Routine Next();
    plat::Routine Replay();
    plat::Routine ReplayLevel1();
    plat::Routine ReStart();

    // The level-open check, then the developer key L (reload the saved record). The first
    // frame a scene's "Enemy" object is seen counts as that level's start (see LevelStarted).
    void onFrame() override;
    static void reflect(plat::Reflector<LevelManager>& r);

private:
    // A scene of `level` started, however it was reached (the flow, the title's Continue or
    // New game, a replay): the save manager records it as the continue point. Runs in a
    // per-frame step, after every first-frame step of that frame (the HUD's erase included).
    void LevelStarted();
    // Begins loading level[index]; an index outside the list is logged and loads nothing.
    void LoadLevel(int index);
    plat::Routine ReplayFrom(bool firstLevel);

    plat::Ref<plat::SceneObject> _startedEnemyParent;  // the "Enemy" of the level last started
};
