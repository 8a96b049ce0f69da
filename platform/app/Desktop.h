#pragma once
#include <vector>

#include "platform/app/WindowPlacement.h"

struct SDL_Window;

namespace plat {

// What the desktop around the game's window offers: its displays and whether a window
// manager is there to carry out a request for full screen. SDL's video subsystem must be up.
class Desktop {
public:
    // Each display's area less its panels and docks, in SDL's display order (the first is
    // the primary one); empty when SDL knows of none.
    static std::vector<DesktopRect> usableAreas();
    // The whole of the display the window is on (what full screen covers); false when unknown.
    static bool displayArea(SDL_Window* window, DesktopRect& out);
    // False when a request for full screen would be ignored: SDL's offscreen driver, or an
    // X server without a window manager (a bare Xvfb, a kiosk). SDL still reports the
    // display's size then, while the window keeps its own: the picture is cut. The window
    // then covers the display itself (GlWindow).
    static bool managesFullscreen(SDL_Window* window);
};

}  // namespace plat
