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

    static void reflect(plat::Reflector<SaveManager>& r);

private:
    static CharacterState_SO* PlayerRecord();
};
