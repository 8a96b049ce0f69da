#include "platform/services/Haptics.h"

#include <utility>

namespace plat {
namespace {

struct State {
    long pulses = 0;
    std::function<void()> rumble;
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

}  // namespace plat
