/*
 * Scales the turn by frame time, so a 1/60 s frame adds half a degree.
 */
#include "player/ShieldRotate.h"

#include "platform/core/Reflector.h"
#include "platform/time/Time.h"

void ShieldRotate::onFrame() {
    transform().rotate({0, plat::Time::frameTime() * kDegreesPerSecond, 0}, false);
}

static const bool registered = plat::registerComponent<ShieldRotate>("ShieldRotate");
