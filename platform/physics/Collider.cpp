#include "platform/physics/Collider.h"

#include "platform/core/Reflector.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace plat {

RigidBody* Collider::attachedRigidBody() const {
    if (slot_ < 0) return nullptr;
    return world().system<PhysicsSystem>().ownerBody(*this);
}

void Collider::onEnable() { world().system<PhysicsSystem>().addCollider(*this); }

void Collider::onDisable() {
    if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->removeCollider(*this);
}

void Collider::reflect(Reflector<Collider>& r) {
    r.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
}

static const bool registered = registerComponent<Collider>("Collider");

}  // namespace plat
