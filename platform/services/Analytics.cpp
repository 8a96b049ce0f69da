/*
 * Counts and logs initialisations in one process-wide counter, and passes the platform name
 * through from Application.
 */
#include "platform/services/Analytics.h"

#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

// Returned by reference, so callers increment and reset the same static integer.
int& count() {
    static int n = 0;
    return n;
}

}  // namespace

void Analytics::initialize() {
    ++count();
    Log::info("Analytics: initialised (" + std::to_string(count()) +
              "); no data is collected or sent");
}

int Analytics::initializeCount() {
    return count();
}

void Analytics::resetCount() {
    count() = 0;
}

std::string_view Analytics::platformName() {
    return Application::platformName();
}

}  // namespace plat
