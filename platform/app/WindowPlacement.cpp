/*
 * Works out where a window should open so that it suits the displays present now. A display is
 * chosen first, its area is reduced by the window's borders, then the size is settled and last the
 * position, since both centring and clamping depend on the final size. It is pure arithmetic on
 * the values passed in and keeps no state.
 */
#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace plat {
namespace {

int64_t overlap(const DesktopRect& a, const WindowPlace& w) {
    // Negative when the spans are apart and 0 when they only touch; both count as no overlap.
    const int64_t dx = std::min(a.x + a.width, w.x + w.width) - std::max(a.x, w.x);
    const int64_t dy = std::min(a.y + a.height, w.y + w.height) - std::max(a.y, w.y);
    return dx > 0 && dy > 0 ? dx * dy : 0;
}

bool contains(const DesktopRect& a, int64_t x, int64_t y) {
    // Right and bottom edges are exclusive, so a point on the seam of two adjoining displays
    // belongs to just one.
    return x >= a.x && x < int64_t(a.x) + a.width && y >= a.y && y < int64_t(a.y) + a.height;
}

// The display `w` belongs to, or -1 when it is on none.
int displayOf(const WindowPlace& w, const std::vector<DesktopRect>& usable) {
    const int64_t cx = int64_t(w.x) + w.width / 2, cy = int64_t(w.y) + w.height / 2;
    for (size_t i = 0; i < usable.size(); ++i)
        if (contains(usable[i], cx, cy)) return int(i);
    // Reached when the centre is on no display. The strict comparison lets the earlier display win
    // a tie, and zero overlap leaves -1.
    int best = -1;
    int64_t most = 0;
    for (size_t i = 0; i < usable.size(); ++i)
        if (const int64_t o = overlap(usable[i], w); o > most) most = o, best = int(i);
    return best;
}

// `lo` when the span does not fit (the top left stays on the area).
int clampStart(int start, int size, int lo, int span) { return std::max(lo, std::min(start, lo + span - size)); }

}  // namespace

WindowPlace WindowPlacement::fit(const WindowPlace& wanted, const std::vector<DesktopRect>& usable,
                                 const WindowBorders& borders, bool keepSize, int minEdge, int defaultWidth,
                                 int defaultHeight) {
    if (usable.empty()) return wanted;
    WindowPlace w = wanted;
    if (w.width <= 0 || w.height <= 0) {
        w.width = defaultWidth;
        w.height = defaultHeight;
    }
    const int on = w.positioned ? displayOf(w, usable) : -1;
    const bool centre = on < 0;
    const DesktopRect& display = usable[centre ? 0 : size_t(on)];

    // The area the inside may use; borders that leave nothing are not believed.
    DesktopRect area{display.x + borders.left, display.y + borders.top, display.width - borders.left - borders.right,
                     display.height - borders.top - borders.bottom};
    if (area.width < 1 || area.height < 1) area = display;
    if (area.width < 1 || area.height < 1) return wanted;

    if (!keepSize) {
        if (w.width > area.width || w.height > area.height) {
            // One factor for both sides keeps the shape: 540 × 960 in an area of 1920 × 900 gives
            // 0.9375, so 506 × 900.
            const double k = std::min(double(area.width) / w.width, double(area.height) / w.height);
            w.width = std::max(1, int(w.width * k));
            w.height = std::max(1, int(w.height * k));
        }
        // The area is applied last, so it wins over minEdge when the two conflict.
        w.width = std::min(std::max(w.width, minEdge), area.width);
        w.height = std::min(std::max(w.height, minEdge), area.height);
    }
    if (centre) {
        // A kept size may exceed the area; the offset then stays 0 instead of pushing the top left
        // corner outside.
        w.x = area.x + std::max(0, (area.width - w.width) / 2);
        w.y = area.y + std::max(0, (area.height - w.height) / 2);
    } else {
        // For example, x 1800 with width 540 in an area from 0 to 1920 moves to 1380.
        w.x = clampStart(w.x, w.width, area.x, area.width);
        w.y = clampStart(w.y, w.height, area.y, area.height);
    }
    w.positioned = true;
    return w;
}

}  // namespace plat
