/*
 * Decides when analytics is initialised: the first frame does it off iOS, while on iOS it waits
 * for one of four consent callbacks, which all make the same call.
 */
#include "levels/AnalyticsStarter.h"

#include "platform/world/Api.h"
#include "platform/core/Reflector.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

// The consent answer may come after a scene change, so the object has to outlast loads to receive
// it.
void AnalyticsStarter::onCreate() { plat::surviveLoads(&sceneObject()); }

void AnalyticsStarter::onFirstFrame() {
    if (plat::Application::platform() != plat::PlatformKind::Ios) plat::Analytics::initialize();
}

void AnalyticsStarter::ConsentNotDetermined() { plat::Analytics::initialize(); }
void AnalyticsStarter::ConsentRestricted() { plat::Analytics::initialize(); }
void AnalyticsStarter::ConsentDenied() { plat::Analytics::initialize(); }
void AnalyticsStarter::ConsentAuthorized() { plat::Analytics::initialize(); }

void AnalyticsStarter::reflect(plat::Reflector<AnalyticsStarter>& r) {
    // Reflected so that the callbacks can be reached by name.
    r.method("ConsentNotDetermined", &AnalyticsStarter::ConsentNotDetermined)
        .method("ConsentRestricted", &AnalyticsStarter::ConsentRestricted)
        .method("ConsentDenied", &AnalyticsStarter::ConsentDenied)
        .method("ConsentAuthorized", &AnalyticsStarter::ConsentAuthorized);
}

static const bool registered = plat::registerComponent<AnalyticsStarter>("AnalyticsStarter");
