#pragma once
#include "platform/app/AppOptions.h"

namespace plat {

// Plays the game in the page's canvas: the world, its sound and its window session live on
// the heap, and the browser's animation-frame callback runs one WindowSession::step() at a
// time (the page returns to the browser between frames, so nothing may live on main's stack).
// When the run ends (the game quits) the saves are flushed and the page is told. Browser
// build only.
class BrowserLoop {
public:
    // Never returns to main on success: the browser owns the loop from here. Returns 2 when
    // the first scene or the canvas's GL context cannot be had (the reason on stderr).
    static int start(const AppOptions& options);
};

}  // namespace plat
