// SDL events the window tests put on SDL's queue, as the window system would deliver them:
// the window loop under test reads them at its next poll.
#pragma once
#include <SDL2/SDL.h>

namespace test {

// A mouse button press or release at window coordinates (origin top left, pixels).
inline void pushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// A key going down or up; the scan code only where the reader looks at it.
inline void pushKey(Uint32 type, SDL_Keycode key, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

// A window event (focus, minimise, size change with its new size in data1/data2).
inline void pushWindowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
}

}  // namespace test
