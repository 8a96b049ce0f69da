// The window opens on the display whatever was remembered, and full screen without a window
// manager (a bare X server) covers the display with the picture drawn at the window's real size.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <filesystem>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/WindowLoop.h"
#include "platform/app/WindowSettings.h"
#include "platform/services/Application.h"
#include "platform/services/ScreenCapture.h"
#include "platform/store/PlatformSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/world/World.h"
#include "platform/store/TempDir.h"
#include "support/SdlEvents.h"

namespace {

namespace fs = std::filesystem;

// Starts each test with nothing remembered, because every window run stores its place and size and
// would steer the next one.
class WindowOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        plat::PlatformSettings::deleteAll();
        plat::Application::clearQuit();
    }
    void TearDown() override { plat::PlatformSettings::deleteAll(); }
    test::TempDir dir_;
};

// The window and display rectangles are in screen coordinates, the drawable size in pixels; the
// two differ on a high-density display. All stay zero when no window was seen.
struct Seen {
    SDL_Rect window{}, display{};
    int drawableW = 0, drawableH = 0;
};

// Works only from inside a frame callback, while the loop's window still holds the current GL
// context. Afterwards there is no window to ask, and the result is all zeros.
Seen look() {
    Seen s;
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return s;
    SDL_GetWindowPosition(w, &s.window.x, &s.window.y);
    SDL_GetWindowSize(w, &s.window.w, &s.window.h);
    SDL_GL_GetDrawableSize(w, &s.drawableW, &s.drawableH);
    // The usable bounds leave out areas such as task bars, and they are those of the display the
    // window is on.
    SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &s.display);
    return s;
}

// Opens the window for one frame as `o` asks and says what SDL saw; status 2: no window here.
Seen openOnce(plat::World& world, plat::AppOptions o, int& status) {
    // o is a copy, so the caller's options keep their own frame count. The loop may return without
    // calling back, and seen then stays zero.
    o.frames = 1;
    Seen seen;
    status = plat::runWindow(world, o, [&seen](plat::World&) {
        seen = look();
        return true;
    });
    return seen;
}

// Edges may touch: a window exactly as tall as the display, at the same y, still counts as inside.
bool inside(const SDL_Rect& in, const SDL_Rect& area) {
    return in.x >= area.x && in.y >= area.y && in.x + in.w <= area.x + area.w && in.y + in.h <= area.y + area.h;
}

TEST_F(WindowOnDisplay, APlaceIsRememberedOnlyWhenItCouldBeOnADesktop) {
    EXPECT_FALSE(plat::WindowSettings::load().positioned) << "the first run opens centred";
    // Negative places are valid, since a display may lie to the left of the main one. The limit of
    // 1 << 20 (1048576) is itself kept and one more is dropped. INT32_MIN has no positive
    // counterpart in an int, so a range check built on abs would overflow on it.
    for (const auto& [x, y, kept] : {std::tuple{-1280, 40, true}, {3000, 2000, true}, {1 << 20, 0, true},
                                     {(1 << 20) + 1, 0, false}, {0, INT32_MIN, false}}) {
        plat::WindowSettings s;
        s.x = x;
        s.y = y;
        s.positioned = true;
        s.save();
        const plat::WindowSettings back = plat::WindowSettings::load();
        EXPECT_EQ(back.positioned, kept) << x << ", " << y;
        if (kept) EXPECT_EQ(std::pair(back.x, back.y), std::pair(x, y));
    }
}

// Remembered from a bigger desktop: too big, and on a display to the right that is gone.
TEST_F(WindowOnDisplay, ARememberedPlaceThatNoLongerFitsIsFittedAndRememberedFitted) {
    plat::WindowSettings old;
    old.width = 2000;
    old.height = 3000;
    old.x = 5000;
    old.y = -900;
    old.positioned = true;
    old.save();
    plat::World world;
    int status = 0;
    const Seen seen = openOnce(world, {}, status);
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    ASSERT_EQ(status, 0);
    // An all-zero Seen would pass inside(), so this makes sure a window was really looked at.
    ASSERT_GT(seen.display.w, 0);
    EXPECT_TRUE(inside(seen.window, seen.display)) << seen.window.w << "x" << seen.window.h << " at " << seen.window.x
                                                   << ", " << seen.window.y;
    // The remembered 2000 × 3000 shrinks until its height fits: on a display 1080 high it becomes
    // 720 × 1080. The tolerance on the ratio allows for rounding to whole points. This expects a
    // display wider than two thirds of its height.
    EXPECT_EQ(seen.window.h, seen.display.h) << "as tall as the display allows";
    EXPECT_NEAR(double(seen.window.w) / seen.window.h, 2000.0 / 3000.0, 0.01) << "the same shape";
    EXPECT_EQ(world.input().screenHeight(), seen.drawableH) << "the game lays out at the window's size";

    // Read after the window has closed, so this is the place and size the next run would start
    // from.
    const plat::WindowSettings now = plat::WindowSettings::load();
    EXPECT_TRUE(now.positioned);
    EXPECT_TRUE(inside({now.x, now.y, now.width, now.height}, seen.display)) << "what is remembered now fits";
}

// --screen is taken as asked (screenshots and tests rely on it); only the place is fitted.
TEST_F(WindowOnDisplay, ASizeAskedForIsKeptAndPutOnTheDisplay) {
    // Only the place is set, far to the left of and below an ordinary display, so the size can
    // come only from the options.
    plat::WindowSettings old;
    old.x = -3000;
    old.y = 4000;
    old.positioned = true;
    old.save();
    plat::World world;
    plat::AppOptions o;
    o.screenWidth = 200;
    o.screenHeight = 300;
    o.screenGiven = true;
    int status = 0;
    const Seen seen = openOnce(world, o, status);
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen.window.w, 200);
    EXPECT_EQ(seen.window.h, 300);
    EXPECT_TRUE(inside(seen.window, seen.display)) << seen.window.x << ", " << seen.window.y;
}

// A frame drawn as a blue field with a red square on each corner.
void cornerPicture(plat::World& world) {
    plat::SceneObject* canvas = world.createObject("Canvas");
    canvas->addComponent<plat::Canvas>();
    // Anchors set apart stretch the image between them, with size added on top; equal anchors pin
    // it to a point, and size is then its full size.
    auto image = [&](glm::vec2 lo, glm::vec2 hi, glm::vec2 size, glm::vec4 color) {
        plat::SceneObject* o = world.createObject("Image", &canvas->transform());
        auto* r = o->addComponent<plat::UiRect>();
        r->anchorMin = lo;
        r->anchorMax = hi;
        r->sizeDelta = size;
        o->addComponent<plat::Image>()->color = color;
    };
    // The field is created before the squares so that they are drawn over it. It spans the canvas
    // through its anchors and so follows any window size.
    image({0, 0}, {1, 1}, {0, 0}, {0, 0, 1, 1});
    for (glm::vec2 corner : {glm::vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) image(corner, corner, {40, 40}, {1, 0, 0, 1});
}

struct Picture {
    int w = 0, h = 0;
    std::string corners;  // "r" or "b" (or "?") at the four corners and the centre
};

Picture readPicture(const fs::path& png) {
    Picture p;
    int n = 0;
    // Asks for three channels whatever the file holds, which the pixel arithmetic below relies on.
    // If loading fails, corners stays empty and cannot match an expected string.
    unsigned char* px = stbi_load(png.string().c_str(), &p.w, &p.h, &n, 3);
    if (!px) return p;
    auto at = [&](int x, int y) {
        const unsigned char* c = px + (size_t(y) * p.w + x) * 3;
        // The thresholds leave room for slight colour changes; a mixed or foreign colour gives
        // "?".
        return c[0] > 200 && c[2] < 60 ? 'r' : c[2] > 200 && c[0] < 60 ? 'b' : '?';
    };
    // Samples lie two pixels in from each edge: in a picture 300 wide, x is 2 and 297. The order
    // is top left, top right, bottom left, bottom right, centre, so a full picture reads "rrrrb",
    // and one that is cut or does not fill its area loses an "r".
    const int r = p.w - 3, b = p.h - 3;
    p.corners = {at(2, 2), at(r, 2), at(2, b), at(r, b), at(p.w / 2, p.h / 2)};
    stbi_image_free(px);
    return p;
}

void pushF11() {
    test::pushKey(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11);
    test::pushKey(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11);
}

// Needs an X server without a window manager: ctest's window.fullscreen_without_window_manager
// runs it under a bare Xvfb.
TEST_F(WindowOnDisplay, FullScreenWithoutAWindowManagerCoversTheDisplayAndComesBack) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An unset driver is accepted, as SDL may then choose X11 itself; any other named driver would
    // not use the X server.
    if (!display || !*display || (driver && std::strcmp(driver, "x11") != 0))
        GTEST_SKIP() << "needs an X server (ctest runs it under Xvfb)";
    plat::World world;
    cornerPicture(world);
    plat::AppOptions o;
    o.frames = 40;
    o.screenWidth = 300;
    o.screenHeight = 400;
    o.screenGiven = true;
    const fs::path full = dir_.path() / "full.png", back = dir_.path() / "back.png";
    Seen inFull, inWindow;
    int frame = 0;
    const int status = plat::runWindow(world, o, [&](plat::World&) {
        ++frame;
        // F11 goes out in frames 3 and 12, and each look comes three frames later, so that the
        // window has time to change. The callback ends the run at frame 17, before the limit of
        // 40, leaving frames after 15 for the second capture to be written.
        if (frame == 3 || frame == 12) pushF11();
        if (frame == 6) {
            inFull = look();
            plat::ScreenCapture::request(full.string(), {});
        }
        if (frame == 15) {
            inWindow = look();
            plat::ScreenCapture::request(back.string(), {});
        }
        return frame < 17;
    });
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    ASSERT_EQ(status, 0);
    // Without a window manager no panel takes space away, so the usable bounds stand for the whole
    // screen.
    SDL_Rect screen = inFull.display;
    ASSERT_GT(screen.w, 0);
    EXPECT_EQ(inFull.window.w, screen.w);
    EXPECT_EQ(inFull.window.h, screen.h);
    const Picture f = readPicture(full);
    // Compared with the drawable size, because a capture is measured in pixels.
    EXPECT_EQ(f.w, inFull.drawableW);
    EXPECT_EQ(f.h, inFull.drawableH);
    EXPECT_EQ(f.corners, "rrrrb") << "the picture fills the whole screen, nothing cut";

    EXPECT_EQ(inWindow.window.w, 300) << "leaving full screen gives the window its size back";
    EXPECT_EQ(inWindow.window.h, 400);
    const Picture w = readPicture(back);
    EXPECT_EQ(w.w, 300);
    EXPECT_EQ(w.h, 400);
    EXPECT_EQ(w.corners, "rrrrb");
    EXPECT_EQ(world.input().screenWidth(), 300) << "the game lays out at the window's size again";
}

}  // namespace
