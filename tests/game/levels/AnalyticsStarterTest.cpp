/*
 * Counts how often analytics is initialised on each platform, by the first frame and by the
 * consent callbacks. The fixture fixes the platform and zeroes the counter before a starter
 * exists, then each test creates one, runs frames and compares the count with the platform's
 * expected number. Both the platform override and the counter are static, so they have to be set
 * again for every case.
 */
#include "levels/AnalyticsStarter.h"

#include <gtest/gtest.h>

#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "support/TempAssets.h"

namespace {

struct StartCase {
    plat::PlatformKind platform;
    int afterFirstFrame;  // initialisations once the first frame has run
};

class AnalyticsStart : public testing::TestWithParam<StartCase> {
protected:
    test::TempAssets assets;
    plat::World world;
    // The world already exists when this body runs, but no starter does, so the component sees the
    // chosen platform from its creation on.
    AnalyticsStart() {
        plat::Application::setPlatform(GetParam().platform);
        plat::Analytics::resetCount();
    }
    ~AnalyticsStart() override { plat::Application::clearPlatform(); }
};

// On iPhone only the tracking-consent answer starts analytics; elsewhere the first frame
// does, and any consent answer that still arrives initialises again.
TEST_P(AnalyticsStart, FirstFrameAndEveryConsentAnswerInitialise) {
    auto* starter = world.createObject("Analytics")->addComponent<AnalyticsStarter>();
    EXPECT_EQ(plat::Analytics::initializeCount(), 0) << "creation alone starts nothing";
    world.frame(1.f / 60);
    // The second frame shows that the start is not repeated every frame.
    world.frame(1.f / 60);
    EXPECT_EQ(plat::Analytics::initializeCount(), GetParam().afterFirstFrame);
    int expected = GetParam().afterFirstFrame;
    // Each answer adds exactly one initialisation, a refusal as much as an authorisation, so four
    // answers on iOS take the count from 0 to 4.
    for (auto answer : {&AnalyticsStarter::ConsentNotDetermined, &AnalyticsStarter::ConsentRestricted,
                        &AnalyticsStarter::ConsentDenied, &AnalyticsStarter::ConsentAuthorized}) {
        (starter->*answer)();
        EXPECT_EQ(plat::Analytics::initializeCount(), ++expected);
    }
}

TEST_P(AnalyticsStart, SurvivesSceneLoads) {
    assets.write("scenes/Next.json", R"({"name": "Next", "objects": [{"name": "Other"}]})");
    // The reference turns false once its component is destroyed, which makes it a check of
    // survival after the load.
    plat::Ref<AnalyticsStarter> starter = world.createObject("Analytics")->addComponent<AnalyticsStarter>();
    world.frame(1.f / 60);
    ASSERT_TRUE(world.scenes().loadNow("Next"));
    EXPECT_TRUE(starter);
    world.frame(1.f / 60);
    EXPECT_EQ(plat::Analytics::initializeCount(), GetParam().afterFirstFrame)
        << "the first frame's start happens once, not again in the next scene";
}

INSTANTIATE_TEST_SUITE_P(Platforms, AnalyticsStart, testing::Values(
    StartCase{plat::PlatformKind::Linux, 1},
    StartCase{plat::PlatformKind::Android, 1},
    StartCase{plat::PlatformKind::Web, 1},
    StartCase{plat::PlatformKind::Ios, 0}));

}  // namespace
