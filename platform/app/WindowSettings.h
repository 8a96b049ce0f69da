#pragma once

namespace plat {

// The window's size and place (points, when not full screen) and full-screen state,
// remembered between runs in the platform's own settings store, apart from the game's
// preferences. What is remembered may no longer fit the displays (a smaller screen, a
// display unplugged): the window fits it to them when it opens (WindowPlacement).
struct WindowSettings {
    static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;  // portrait
    static constexpr int kMinEdge = 120, kMaxEdge = 16384;           // points
    static constexpr int kMaxCoordinate = 1 << 20;                   // points from the first display

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int x = 0, y = 0;         // top left of the window's inside, desktop points (when `positioned`)
    bool positioned = false;  // false: none remembered, the window opens centred
    bool fullscreen = false;

    // The saved settings; a saved size outside the limits falls back to the default, a place
    // beyond any desktop to none.
    static WindowSettings load();
    void save() const;
};

}  // namespace plat
