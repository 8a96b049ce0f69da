#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// What the command line asked for; shared by the headless loop, the window loop and tools.
struct AppOptions {
    bool headless = false;
    std::string scene = "Title";      // first scene
    std::string script;               // scenario script (headless)
    bool autoplay = false;
    std::string untilScene;           // stop once this scene is active
    int64_t frames = -1;              // stop after this many frames (-1: no limit)
    float dt = 1.f / 60;              // fixed frame time of headless runs, seconds
    uint32_t seed = 1;                // the run's random seed once RunSeed has chosen it
    bool seedGiven = false;           // --seed, or a replay's: kept as it is
    int screenWidth = 750;            // headless default; the window starts at 540 × 960
    int screenHeight = 1334;
    bool screenGiven = false;
    std::string dataDir;              // preference store and log; empty: the user's data dir
    std::string screenshotsDir;       // write a PNG every `every` frames when set
    int every = 60;
    bool fullscreen = false;
    std::string recordPath;           // write a replay of the run here at its end
    std::string replayPath;           // play this replay back instead of taking input
    bool inspector = false;           // window: the F1 overlay open from the start
    std::string select;               // window: the object (by name) the inspector starts on
    std::string debugDraw;            // window: drawings on from the start, "nav,links,..."
    bool audio = false;               // headless runs: play sound too, paced to real time
};

}  // namespace plat
