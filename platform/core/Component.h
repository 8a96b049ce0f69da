#pragma once
#include <cassert>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Object.h"

namespace plat {

class SceneObject;
class Transform;
class World;
template <class T>
class Reflector;

// Something attached to a scene object. Hooks run on the main thread in the frame order
// of World::frame; onCreate and onEnable run when the object first becomes active.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const {
        assert(owner_);
        return *owner_;
    }
    // Kept beside the owner: read per component per frame, it then costs no visit to the
    // scene object.
    Transform& transform() const {
        assert(placement_);
        return *placement_;
    }
    World& world() const;
    const TypeInfo* typeInfo() const override;

    // Created: once, when the object is first active in the hierarchy (never on templates).
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Look-ups on this component's object (defined in SceneObject.h).
    template <class T>
    T* component() const;
    template <class T>
    T* componentInChildren(bool includeInactive = false) const;
    template <class T>
    T* componentInParent() const;

    // Engine calls, on this component's world.
    void destroy(SceneObject* obj, float delaySeconds = 0) const;
    void destroy(Component* c, float delaySeconds = 0) const;
    SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr,
                             bool keepWorldPlacement = false) const;
    SceneObject* instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr) const;

    // Enabled flag (always true for components without one); see Behaviour.
    virtual bool isEnabled() const { return true; }
    bool isCreated() const { return created_; }
    static void reflect(Reflector<Component>& r);

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    Transform* placement_ = nullptr;  // the owner's transform, fixed for the component's life
    bool created_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    mutable const TypeInfo* type_ = nullptr;
};

}  // namespace plat
