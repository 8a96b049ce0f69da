/*
 * Checks how a saved or wanted window place is turned into one that fits the connected displays.
 * Each row of a table holds the inputs and the place expected from them; a single parameterised
 * test passes the row to WindowPlacement::fit and compares the whole result. Rows share no state,
 * so they can run in any order. A new rule needs just a new row, with a text that says which rule
 * it covers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/app/WindowPlacement.h"

namespace plat {
// Lets gtest print a readable place when a comparison fails. It sits in namespace plat because
// gtest finds the operator by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const WindowPlace& w) {
    return out << w.width << "x" << w.height << (w.positioned ? "" : " unplaced") << " at " << w.x << ", " << w.y;
}
}  // namespace plat

namespace {

using plat::DesktopRect;
using plat::WindowBorders;
using plat::WindowPlace;

// A 1920 × 1080 display with a 40-point panel along its bottom.
const DesktopRect kMain{0, 0, 1920, 1040};
// A 1280 × 1024 display to the left of it: its points are negative.
const DesktopRect kLeft{-1280, 0, 1280, 1024};
// A second display to the right of the main one.
const DesktopRect kRight{1920, 0, 2560, 1400};

struct PlaceCase {
    const char* why;
    WindowPlace wanted;
    std::vector<DesktopRect> displays;
    WindowBorders borders;
    // When true the wanted size survives even if it exceeds the display: 750 x 1334 stays that
    // size on a display 1040 high, and only its position moves.
    bool keepSize;
    WindowPlace placed;
};

class FitWindow : public testing::TestWithParam<PlaceCase> {};

TEST_P(FitWindow, OpensWhollyOnOneDisplay) {
    const PlaceCase& c = GetParam();
    // The last three numbers are the smallest side, 120, and the default size, 540 x 960. The
    // table relies on them: a 10 x 4 window becomes 120 x 120, and one of 0 x -5 becomes 540 x
    // 960.
    const WindowPlace got = plat::WindowPlacement::fit(c.wanted, c.displays, c.borders, c.keepSize, 120, 540, 960);
    EXPECT_EQ(got, c.placed) << c.why;
}

// Expected numbers follow from the usable area. Centring 540 x 960 in 1920 x 1040 gives x = (1920
// - 540) / 2 = 690 and y = (1040 - 960) / 2 = 40. With a top border of 30 only 1010 points remain
// for the inside, so 585 x 1040 shrinks to 585 * 1010 / 1040 = 568 wide, and y is 30 because
// places describe the inside, not the frame.
INSTANTIATE_TEST_SUITE_P(Cases, FitWindow, testing::Values(
    PlaceCase{"fits: left where it was", {100, 50, 540, 960, true}, {kMain}, {}, false, {100, 50, 540, 960, true}},
    PlaceCase{"no place yet: centred in the usable area", {0, 0, 540, 960, false}, {kMain}, {}, false,
              {690, 40, 540, 960, true}},
    PlaceCase{"bigger than the display: shrunk keeping its shape", {0, 0, 1200, 2000, true}, {kMain}, {}, false,
              {0, 0, 624, 1040, true}},
    PlaceCase{"off to the left: moved in", {-400, 30, 540, 960, true}, {kMain}, {}, false, {0, 30, 540, 960, true}},
    PlaceCase{"off to the right: moved in", {1800, 30, 540, 960, true}, {kMain}, {}, false,
              {1380, 30, 540, 960, true}},
    PlaceCase{"under the panel at the bottom: moved up", {300, 900, 540, 960, true}, {kMain}, {}, false,
              {300, 80, 540, 960, true}},
    PlaceCase{"above the top: moved down", {300, -200, 540, 960, true}, {kMain}, {}, false,
              {300, 0, 540, 960, true}},
    PlaceCase{"negative but on the display to the left: kept", {-1000, 10, 540, 960, true}, {kMain, kLeft}, {}, false,
              {-1000, 10, 540, 960, true}},
    PlaceCase{"on the display to the left, hanging under it: moved up on that display", {-1000, 500, 540, 960, true},
              {kMain, kLeft}, {}, false, {-1000, 64, 540, 960, true}},
    PlaceCase{"its display is gone: centred on the first", {2500, 100, 540, 960, true}, {kMain}, {}, false,
              {690, 40, 540, 960, true}},
    PlaceCase{"on the second display, which is still there: kept", {2500, 100, 540, 960, true}, {kMain, kRight}, {},
              false, {2500, 100, 540, 960, true}},
    PlaceCase{"centre past the edge: onto the display it overlaps", {1700, 50, 540, 960, true}, {kMain}, {}, false,
              {1380, 50, 540, 960, true}},
    PlaceCase{"tiny: raised to the smallest window", {100, 100, 10, 4, true}, {kMain}, {}, false,
              {100, 100, 120, 120, true}},
    PlaceCase{"no size at all: the default", {100, 50, 0, -5, true}, {kMain}, {}, false, {100, 50, 540, 960, true}},
    PlaceCase{"a tiny display: no bigger than it", {0, 0, 540, 960, true}, {{0, 0, 100, 90}}, {}, false,
              {0, 0, 100, 90, true}},
    PlaceCase{"title bar and edges: all of the frame on the display", {0, 0, 540, 960, true}, {kMain},
              {30, 2, 2, 2}, false, {2, 30, 540, 960, true}},
    PlaceCase{"a frame too tall: the inside shrinks for it", {0, 0, 585, 1040, true}, {kMain}, {30, 0, 0, 0}, false,
              {0, 30, 568, 1010, true}},
    PlaceCase{"borders that leave nothing are not believed", {0, 0, 100, 90, true}, {{0, 0, 100, 90}},
              {200, 0, 0, 0}, false, {0, 0, 100, 90, true}},
    PlaceCase{"a size asked for is kept, the title bar stays on the display", {100, 300, 750, 1334, true}, {kMain},
              {}, true, {100, 0, 750, 1334, true}},
    PlaceCase{"no displays known: as it is", {-5000, 0, 540, 960, true}, {}, {}, false,
              {-5000, 0, 540, 960, true}}));

}  // namespace
