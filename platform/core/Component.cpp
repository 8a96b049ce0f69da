/*
 * Lets a component reach its world, create and destroy objects, and find its own type description.
 * Requests go through the owning scene object to its host, so they need a component that is
 * already attached.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace plat {

Component::~Component() = default;

World& Component::world() const { return sceneObject().world(); }

const TypeInfo* Component::typeInfo() const {
    // typeid on a polymorphic object names its most derived class, so one body serves every
    // subclass. A found type is kept for later calls; a null result is searched for again next
    // time.
    if (!type_) type_ = TypeRegistry::find(typeid(*this));
    return type_;
}

void Component::destroy(SceneObject* obj, float delaySeconds) const {
    sceneObject().host().destroy(obj, delaySeconds);
}

void Component::destroy(Component* c, float delaySeconds) const { sceneObject().host().destroy(c, delaySeconds); }

SceneObject* Component::instantiate(const SceneObject& original, Transform* parent,
                                    bool keepWorldPlacement) const {
    return sceneObject().host().instantiate(original, parent, keepWorldPlacement);
}

SceneObject* Component::instantiate(const SceneObject& original, const glm::vec3& position,
                                    const glm::quat& rotation, Transform* parent) const {
    return sceneObject().host().instantiate(original, position, rotation, parent);
}

void Component::reflect(Reflector<Component>& r) {
    r.property("sceneObject", [](Component& c) { return &c.sceneObject(); })
        .property("name", [](Component& c) { return c.sceneObject().name; });
}

static const bool registered = registerComponent<Component>("Component");

}  // namespace plat
