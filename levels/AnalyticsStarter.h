#pragma once
#include "platform/core/Behaviour.h"

// Starts the analytics service once per run: on its first frame everywhere but on iPhone,
// where only the app-tracking-consent answer does it. Every one of the four consent
// callbacks initialises it, whatever the answer (the service sends nothing anywhere).
class AnalyticsStarter : public plat::Behaviour {
public:
    void onCreate() override;
    void onFirstFrame() override;

    void ConsentNotDetermined();
    void ConsentRestricted();
    void ConsentDenied();
    void ConsentAuthorized();

    static void reflect(plat::Reflector<AnalyticsStarter>& r);
};
