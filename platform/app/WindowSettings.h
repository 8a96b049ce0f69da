#pragma once

namespace plat {

// The window's size (points, when not full screen) and full-screen state, remembered
// between runs in the platform's own settings store, apart from the game's preferences.
struct WindowSettings {
    static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;  // portrait
    static constexpr int kMinEdge = 120, kMaxEdge = 16384;           // points

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool fullscreen = false;

    // The saved settings; a saved size outside the limits falls back to the default.
    static WindowSettings load();
    void save() const;
};

}  // namespace plat
