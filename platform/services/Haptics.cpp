/*
 * Plays a heavy-impact pulse by counting it, calling an optional hook and rumbling each open SDL
 * controller. One static state holds the count, the hook and the open handles. A handle enters the
 * list through controllerAdded() and is closed by controllerRemoved() or stopControllers().
 * Devices are accepted only between startControllers() and stopControllers().
 */
#include "platform/services/Haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/services/Log.h"

namespace plat {
namespace {

// Both motors: the low one carries the weight of the blow, the high one its bite.
constexpr Uint16 kLowMotor = 0xA000, kHighMotor = 0xFFFF;

struct State {
    long pulses = 0;
    std::function<void()> rumble;
    std::vector<SDL_GameController*> controllers;
    bool started = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Haptics::heavyImpact() {
    State& s = state();
    ++s.pulses;
    if (s.rumble) s.rumble();
    // The result is ignored, so a controller that cannot rumble just stays silent; SDL ends the
    // effect itself once the duration is over.
    for (SDL_GameController* c : s.controllers) SDL_GameControllerRumble(c, kLowMotor, kHighMotor, kPulseMilliseconds);
}

long Haptics::pulseCount() {
    return state().pulses;
}

void Haptics::resetCount() {
    state().pulses = 0;
}

void Haptics::setRumble(std::function<void()> rumble) {
    state().rumble = std::move(rumble);
}

bool Haptics::startControllers() {
    State& s = state();
    if (s.started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("Haptics: no game controller support (") + SDL_GetError() + "); pulses are only counted");
        return false;
    }
    // Set before the loop, because controllerAdded() turns every device away while this is false.
    s.started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) controllerAdded(i);
    return true;
}

void Haptics::stopControllers() {
    State& s = state();
    if (!s.started) return;
    // Handles are closed while the subsystem that owns the devices is still up.
    for (SDL_GameController* c : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.started = false;
}

void Haptics::controllerAdded(int deviceIndex) {
    State& s = state();
    if (!s.started || !SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as devices come and go, so open controllers are matched by instance id
    // instead.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : s.controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // SDL reports start-up ones twice
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    s.controllers.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::info(std::string("Haptics: controller \"") + (name ? name : "?") + "\"" +
              (SDL_GameControllerHasRumble(c) ? " rumbles" : " has no rumble"));
}

void Haptics::controllerRemoved(int instanceId) {
    State& s = state();
    // The predicate closes a matching handle just before it is erased; an id that was never opened
    // changes nothing.
    std::erase_if(s.controllers, [instanceId](SDL_GameController* c) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != instanceId) return false;
        SDL_GameControllerClose(c);
        return true;
    });
}

int Haptics::controllerCount() {
    return int(state().controllers.size());
}

}  // namespace plat
