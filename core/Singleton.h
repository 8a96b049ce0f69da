#pragma once
#include "platform/world/Api.h"
#include "platform/core/Behaviour.h"

// Base of the four scene-wide managers. The first copy created in a run becomes the instance
// and survives scene loads; copies met later remove their whole object at creation, before
// any first-frame or per-frame work of theirs can run.
template <class T>
class Singleton : public plat::Behaviour {
public:
    // The registered manager, or null (never registered, or its object was destroyed).
    static T* Instance() { return instance.get(); }
    static bool IsInitialized() { return bool(instance); }

    void onCreate() override {
        if (IsInitialized()) {
            destroy(&sceneObject());
            return;
        }
        instance = static_cast<T*>(this);
        plat::surviveLoads(&sceneObject());
    }

protected:
    // A destroyed instance tests false, so the next manager created registers itself.
    static inline plat::Ref<T> instance;
};
