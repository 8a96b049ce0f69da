#pragma once
#include <vector>

namespace plat {

// A rectangle on the desktop, in window points; displays to the left of or above the first
// one have negative coordinates.
struct DesktopRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DesktopRect&) const = default;
};

// Where a window's inside (what the game draws on) sits, and whether it has a place at all.
struct WindowPlace {
    int x = 0, y = 0;          // top left of the inside, desktop points (when `positioned`)
    int width = 0, height = 0;  // points
    bool positioned = false;    // false: no place remembered, centre it
    bool operator==(const WindowPlace&) const = default;
};

// What the window manager draws around the inside (title bar, edges), points [Limit: >= 0].
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Puts a window wholly on one display's usable area (the display less its panels and docks).
//  - The display is the one under the window's centre, else the one it overlaps most; a window
//    on none of them (its display is gone) and a window without a place are centred on the
//    first display.
//  - Too big for that area: shrunk, keeping its shape, to fit with its borders; smaller than
//    minEdge (or not a size at all): raised to it, as far as the area allows. `keepSize`
//    (a size asked for on the command line) leaves the size as it is.
//  - Then moved the least distance that puts it and its borders inside the area; a window
//    bigger than the area keeps its top left corner (its title bar) on it.
// No displays: the place is returned as it is (nothing to fit against).
class WindowPlacement {
public:
    static WindowPlace fit(const WindowPlace& wanted, const std::vector<DesktopRect>& usable,
                           const WindowBorders& borders, bool keepSize, int minEdge, int defaultWidth,
                           int defaultHeight);
};

}  // namespace plat
