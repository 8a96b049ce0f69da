#include "platform/app/Desktop.h"

#include <SDL2/SDL.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define BLADEBLOOM_ASK_X11 1
#endif

namespace plat {
namespace {

#ifdef BLADEBLOOM_ASK_X11
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The window `of` names in _NET_SUPPORTING_WM_CHECK, or 0.
Window supportingWindow(Display* display, Window of, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        std::memcpy(&named, data, sizeof named);
    if (data) XFree(data);
    return named;
}

// An EWMH window manager names a window of its own on the root window, and that window
// names itself. One that has died leaves the root's name pointing at nothing: asking that
// window raises an X error, which is expected here and must not end the program.
bool x11WindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window manager = supportingWindow(display, DefaultRootWindow(display), check);
    if (!manager) return false;
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    const bool alive = supportingWindow(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}
#endif

}  // namespace

std::vector<DesktopRect> Desktop::usableAreas() {
    std::vector<DesktopRect> areas;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

bool Desktop::displayArea(SDL_Window* window, DesktopRect& out) {
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect r{};
    if (index < 0 || SDL_GetDisplayBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    out = {r.x, r.y, r.w, r.h};
    return true;
}

bool Desktop::managesFullscreen(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
#ifdef BLADEBLOOM_ASK_X11
    if (std::strcmp(driver, "x11") == 0) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
            return x11WindowManager(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return true;
}

}  // namespace plat
