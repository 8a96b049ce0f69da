#pragma once
#include <string>

#include "core/Singleton.h"

struct CharacterState_SO;

// What the game keeps between runs: the player's character record as one line of JSON in
// the preference store, under the working record's name, and a scene name to continue from.
class SaveManager : public Singleton<SaveManager> {
public:
    std::string scenename;  // key under which Continue() finds the scene to load
    std::string sc;         // the value LoadScene() stores

    // Writes data's 27 stats as one-line JSON under key and flushes the store at once.
    // A record that cannot be written (a NaN or infinite number) is logged and not stored,
    // so the last good save stays.
    void Save(CharacterState_SO& data, const std::string& key);
    // Overwrites the fields of data that the text under key names; the others keep their
    // values, unknown members are ignored. No key: nothing happens. A text that is not JSON,
    // or a member of the wrong JSON type: nothing changes and one line is logged.
    void Load(CharacterState_SO& data, const std::string& key);
    // Save / Load of the registered player's working record, under that record's name.
    // Without a registered player or a working record they do nothing.
    void SaveData();
    void LoadData();
    // scenename = the active scene's name, then sc is stored under it (not flushed).
    void LoadScene();

    // --- the continue point: the level last started and the stage it showed -------------
    static constexpr const char* kContinueStageKey = "CONTINUE_STAGE";

    // The scene name stored under `scenename`; empty when there is nothing to continue.
    std::string ContinueScene() const;
    // Title's Continue: remembers the stored stage, which the next level start puts back
    // (the HUD's first frame of a run erases the store before that level records itself).
    void BeginContinue(const std::string& scene);
    // A level scene just started (after the HUD's erase on that frame): the stage a
    // continue brought along is restored when this is the scene it asked for, then this
    // scene and the current stage become the continue point, flushed at once so a crash
    // or a killed process keeps it.
    void LevelStarted();

    static void reflect(plat::Reflector<SaveManager>& r);

private:
    static CharacterState_SO* PlayerRecord();

    std::string _continueScene;  // scene a continue is loading; empty when none
    int _continueStage = 1;      // the stage that continue restores [Limit: >= 1]
};
