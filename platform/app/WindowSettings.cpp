/*
 * Keeps the window's size, place and full-screen state in PlatformSettings, read and written under
 * the same keys. Loading starts from the struct's defaults and takes a stored value over only when
 * it passes its check.
 */
#include "platform/app/WindowSettings.h"

#include "platform/store/PlatformSettings.h"

namespace plat {
namespace {
constexpr const char* kWidth = "platform.window.width";
constexpr const char* kHeight = "platform.window.height";
constexpr const char* kX = "platform.window.x";
constexpr const char* kY = "platform.window.y";
constexpr const char* kFullscreen = "platform.window.fullscreen";
}  // namespace

WindowSettings WindowSettings::load() {
    WindowSettings s;
    const int w = PlatformSettings::getInt(kWidth, kDefaultWidth);
    const int h = PlatformSettings::getInt(kHeight, kDefaultHeight);
    // Width and height stand or fall together: a stored 800 by 50 gives 540 by 960, not 800 by
    // 960.
    if (w >= kMinEdge && w <= kMaxEdge && h >= kMinEdge && h <= kMaxEdge) {
        s.width = w;
        s.height = h;
    }
    // Zero is a valid coordinate, so presence of both keys, not their value, tells whether a place
    // was stored.
    if (PlatformSettings::hasKey(kX) && PlatformSettings::hasKey(kY)) {
        const int x = PlatformSettings::getInt(kX), y = PlatformSettings::getInt(kY);
        auto onDesktop = [](int v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
        if (onDesktop(x) && onDesktop(y)) {
            s.x = x;
            s.y = y;
            s.positioned = true;
        }
    }
    s.fullscreen = PlatformSettings::getInt(kFullscreen, 0) == 1;
    return s;
}

void WindowSettings::save() const {
    PlatformSettings::setInt(kWidth, width);
    PlatformSettings::setInt(kHeight, height);
    // Without a place, coordinates stored earlier are left as they are.
    if (positioned) {
        PlatformSettings::setInt(kX, x);
        PlatformSettings::setInt(kY, y);
    }
    PlatformSettings::setInt(kFullscreen, fullscreen ? 1 : 0);
    PlatformSettings::flush();
}

}  // namespace plat
