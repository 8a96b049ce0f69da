#pragma once
#include <functional>

namespace plat {

// The haptics package: one heavy-impact pulse. Every pulse is counted whether or not a
// device plays it, so headless runs and tests can see them. Main thread only.
class Haptics {
public:
    static void heavyImpact();

    // Pulses since start or the last resetCount().
    static long pulseCount();
    static void resetCount();

    // What plays a pulse on a real device (the window layer plugs SDL rumble in here);
    // an empty function plays nothing.
    static void setRumble(std::function<void()> rumble);
};

}  // namespace plat
