/*
 * Keeps a component's enabled flag and passes its delayed calls and routines on to the host of its
 * scene object, which does the scheduling. Each request carries this component, so the host can
 * tell whose calls and routines are meant.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"

namespace plat {

bool Behaviour::enabledInWorld() const {
    return enabled_ && sceneObject().activeInWorld();
}

void Behaviour::setEnabled(bool on) {
    if (on == enabled_) return;
    // Stored before the host is told, so enabledInWorld() already gives the new answer during that
    // call.
    enabled_ = on;
    sceneObject().host().componentEnabledChanged(*this);
}

void Behaviour::callLater(const std::string& method, float seconds) {
    sceneObject().host().callLater(*this, method, seconds);
}

void Behaviour::cancelCalls() { sceneObject().host().cancelCalls(*this, nullptr); }

void Behaviour::cancelCalls(const std::string& method) {
    sceneObject().host().cancelCalls(*this, &method);
}

bool Behaviour::isCallPending(const std::string& method) const {
    return sceneObject().host().isCallPending(*this, method);
}

void Behaviour::startRoutine(Routine&& routine) {
    sceneObject().host().startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutines() { sceneObject().host().stopRoutines(sceneObject(), this); }

void Behaviour::reflect(Reflector<Behaviour>& r) {
    // A field (so data and copies carry it) whose writes at run time go through setEnabled.
    r.field("enabled", &Behaviour::enabled_).property("enabledInWorld", &Behaviour::enabledInWorld);
    // front() is the "enabled" field only while it is the first one registered above.
    FieldInfo& f = r.info().fields_.front();
    f.set = [](void* p, const Value& v) {
        bool on;
        if (!v.toBool(on)) return false;
        // The pointer is taken as an Object address, so it must pass through Object before the
        // downcast.
        static_cast<Behaviour*>(static_cast<Object*>(p))->setEnabled(on);
        return true;
    };
}

static const bool registered = registerComponent<Behaviour>("Behaviour");

}  // namespace plat
