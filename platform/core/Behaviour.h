#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace plat {

class Collider;
class Routine;  // platform/time: the coroutine type; callers include its header

// A component with an enabled flag, per-frame hooks, trigger contacts, delayed calls by
// name and routines. Only types that override a per-frame hook are visited each frame.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Runs onEnable / onDisable when the effective state changes.
    void setEnabled(bool on);
    bool isEnabled() const override { return enabled_; }
    // Enabled and its object active in the hierarchy.
    bool enabledInWorld() const;

    virtual void onFirstFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onContactBegin(Collider& other) {}
    virtual void onContactStay(Collider& other) {}
    virtual void onContactEnd(Collider& other) {}

    // Calls the registered method `method` of this component after `seconds` of game time.
    // Survives deactivation; dies with the component.
    void callLater(const std::string& method, float seconds);
    void cancelCalls();
    void cancelCalls(const std::string& method);
    bool isCallPending(const std::string& method) const;

    // Runs a routine until it ends, or until this object is deactivated or destroyed.
    void startRoutine(Routine&& routine);
    void stopRoutines();

    static void reflect(Reflector<Behaviour>& r);

private:
    friend class World;
    friend class SceneObject;
    bool enabled_ = true;
    bool firstFrameDone_ = false;
    bool queuedFirstFrame_ = false;
    bool listed_ = false;  // in the world's per-frame lists
};

}  // namespace plat
