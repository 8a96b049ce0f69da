/*
 * Keeps an unowned pointer to the clock in use; setCurrent must run before current.
 */
#include "platform/time/Clock.h"

#include <cassert>

namespace plat {

namespace {
Clock* gCurrent = nullptr;
}  // namespace

Clock& Clock::current() {
    assert(gCurrent && "no world is running");
    return *gCurrent;
}

void Clock::setCurrent(Clock* clock) { gCurrent = clock; }

}  // namespace plat
