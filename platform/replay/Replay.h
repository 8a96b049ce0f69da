#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/store/PreferenceStore.h"

namespace plat {

// Where a recorded run started: what the game needs to begin it again the same way.
struct ReplayStart {
    std::string version;             // the game version that recorded it (must match to play)
    std::string build;               // that build's commit, for the person reading a refusal
    uint32_t seed = 1;
    std::string scene;               // first scene
    int screenWidth = 0, screenHeight = 0;  // pixels at the first frame
    PreferenceStore::Entries prefs;  // the preference store (saved game) the run started from
};

// One recorded frame: its unscaled frame time, the screen size it ran at, and its input
// events (a slice of Replay::events).
struct ReplayFrame {
    float seconds = 0;
    int screenWidth = 0, screenHeight = 0;
    uint32_t firstEvent = 0, eventCount = 0;
    bool hasChecksum = false;
    uint64_t checksum = 0;  // state after the previous frame (WorldChecksum)
};

// A replay file, read and checked whole. Layout and guarantees: docs/REPLAYS.md.
struct Replay {
    ReplayStart start;
    std::vector<ReplayFrame> frames;
    std::vector<InputEvent> events;
    uint64_t finalChecksum = 0;  // state after the last frame

    // Reads a replay file. False, with one sentence in `error` naming the file and what is
    // wrong (not a replay, another format or version, truncated, corrupt), when it cannot
    // be played exactly; `out` is then unspecified.
    static bool load(const std::string& path, Replay& out, std::string& error);
    // The same for bytes already in memory; `name` is used in the messages.
    static bool parse(const std::vector<uint8_t>& bytes, const std::string& name, Replay& out,
                      std::string& error);

    // The header bytes of a file starting as `start` says (the recorder's first bytes).
    static std::vector<uint8_t> encodeStart(const ReplayStart& start);
};

}  // namespace plat
