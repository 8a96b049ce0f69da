#pragma once
#include <functional>

namespace plat {

// The haptics package: one heavy-impact pulse. Every pulse is counted whether or not a
// device plays it, so headless runs and tests can see them. Main thread only.
//
// On the desktop each pulse rumbles every open game controller: startControllers() opens
// those connected, and the window loop passes SDL's controller-added and -removed events to
// controllerAdded() / controllerRemoved(), so controllers plugged in later rumble too.
class Haptics {
public:
    static constexpr int kPulseMilliseconds = 150;

    static void heavyImpact();

    // Pulses since start or the last resetCount().
    static long pulseCount();
    static void resetCount();

    // An extra player of pulses (tests, other devices); an empty function plays nothing.
    static void setRumble(std::function<void()> rumble);

    // Opens SDL's game controller support and every controller connected now; false when
    // SDL has none (the pulse is then only counted).
    static bool startControllers();
    static void stopControllers();
    // deviceIndex as in SDL's device-added event; instanceId as in its device-removed event.
    static void controllerAdded(int deviceIndex);
    static void controllerRemoved(int instanceId);
    static int controllerCount();
};

}  // namespace plat
