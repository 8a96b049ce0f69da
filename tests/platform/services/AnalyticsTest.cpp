/*
 * Checks that each initialise call raises a shared counter and logs one line, and that the
 * platform name follows Application.
 */
#include <gtest/gtest.h>

#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "support/Host.h"

namespace {

using plat::Analytics;

TEST(Analytics, EveryInitialiseIsCountedAndLogged) {
    Analytics::resetCount();
    plat::Log::clearRecent();
    Analytics::initialize();
    Analytics::initialize();
    EXPECT_EQ(Analytics::initializeCount(), 2);
    int lines = 0;
    // The comparison adds 1 for a line that starts with the prefix and 0 otherwise.
    for (const auto& line : plat::Log::recent()) lines += line.rfind("Analytics:", 0) == 0;
    EXPECT_EQ(lines, 2);
    Analytics::resetCount();
    EXPECT_EQ(Analytics::initializeCount(), 0);
}

TEST(Analytics, ReportsTheApplicationsPlatform) {
    EXPECT_EQ(Analytics::platformName(), test::builtPlatformName());
    plat::Application::setPlatform(plat::PlatformKind::Ios);
    EXPECT_EQ(Analytics::platformName(), "ios");
    // The platform is shared state, so the override must not reach later tests.
    plat::Application::clearPlatform();
}

}  // namespace
