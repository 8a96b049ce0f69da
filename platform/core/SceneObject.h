#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BlockAllocator.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectHost.h"
#include "platform/core/Transform.h"

namespace plat {

class World;  // the host seen from above: world() hands it to the engine's systems

// An object in the scene: name, active flag, layer, tag, a Transform and components in order.
// Objects are made by World (createObject, instantiate, scene loading), never by new.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // index into Layers

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    ObjectHost& host() const { return *host_; }
    const TypeInfo* typeInfo() const override;

    bool activeLocally() const { return activeLocally_; }
    bool activeInWorld() const { return activeInWorld_; }
    void setActive(bool on);
    bool isTemplate() const { return isTemplate_; }
    // Destruction has been asked for; the object goes at the end of the frame.
    bool isDestroying() const { return destroying_; }

    SceneObject* parent() const;
    int childCount() const { return transform_->childCount(); }
    SceneObject* child(int i) const;
    // A direct child by name, or a '/'-separated path of names.
    SceneObject* findChild(std::string_view path) const;

    using ComponentList = std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* addComponent() {
        return static_cast<T*>(attach(std::unique_ptr<Component>(new T())));
    }

    template <class T>
    T* component() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void components(std::vector<T*>& out) const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInWorld_ && !isTemplate_) return nullptr;
        if (auto* t = component<T>()) return t;
        for (Transform* c : transform_->children()) {
            if (auto* t = c->sceneObject().componentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void componentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInWorld_ && !isTemplate_) return;
        components(out);
        for (Transform* c : transform_->children()) {
            c->sceneObject().componentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* componentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent()) {
            if (auto* t = o->component<T>()) return t;
        }
        return nullptr;
    }
    Component* componentOfType(const TypeInfo& type) const;

    static void reflect(class Reflector<SceneObject>& r);

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, ObjectHost& host, std::string name, bool isTemplate);
    Component* attach(std::unique_ptr<Component> c);
    void parentChanged();
    void refreshActive(bool parentActive);
    void markActive(std::vector<std::pair<SceneObject*, ObjectId>>& woken);
    void runActivation();

    World* world_;
    ObjectHost* host_;
    Transform* transform_ = nullptr;
    ComponentList components_;
    bool activeLocally_ = true;
    bool activeInWorld_ = false;
    bool isTemplate_ = false;
    bool destroying_ = false;
    bool surviveLoads_ = false;
    bool isRoot_ = false;
    uint64_t sequence_ = 0;  // creation order
    size_t storageIndex_ = 0;
};

template <class T>
T* Component::component() const {
    return sceneObject().component<T>();
}
template <class T>
T* Component::componentInChildren(bool includeInactive) const {
    return sceneObject().componentInChildren<T>(includeInactive);
}
template <class T>
T* Component::componentInParent() const {
    return sceneObject().componentInParent<T>();
}

}  // namespace plat
