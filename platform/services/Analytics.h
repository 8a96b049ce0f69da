#pragma once
#include <string_view>
#include <string>

namespace plat {

// The analytics SDK's face. Nothing is collected or sent anywhere: initialising is counted
// and logged so the game's start-up and consent paths can be checked. Main thread only.
class Analytics {
public:
    // Every call counts and writes one log line, also repeated calls.
    static void initialize();
    // Calls since start or the last resetCount().
    static int initializeCount();
    static void resetCount();

    // The platform the game runs on, as Application::platformName().
    static std::string_view platformName();
};

}  // namespace plat
