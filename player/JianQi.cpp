/*
 * Gives its body one forward push on the first frame, then only adds up frame time and destroys
 * its whole scene object at the one-second limit.
 */
#include "player/JianQi.h"

#include "platform/core/Reflector.h"
#include "platform/time/Time.h"

void JianQi::onFirstFrame() {
    rigi = component<plat::RigidBody>();
    if (rigi) rigi->addLocalVelocityChange({0, 0, kSpeed});
}

void JianQi::onFrame() {
    time += plat::Time::frameTime();
    if (time >= kLifetimeSeconds) destroy(&sceneObject());
}

void JianQi::reflect(plat::Reflector<JianQi>& r) {
    r.field("rigi", &JianQi::rigi).field("time", &JianQi::time);
}

static const bool registered = plat::registerComponent<JianQi>("JianQi");
