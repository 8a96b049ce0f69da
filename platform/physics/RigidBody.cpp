/*
 * Keeps a body's stored velocity within its position constraints and passes changes on to the
 * physics system. Local velocity changes are rotated into world axes, added to the current
 * velocity and end in setVelocity, which applies the freeze bits. Calls that need the simulation
 * check slot_ first, so a body without a slot just stores its velocity and reports itself awake.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsSystem.h"

namespace plat {

glm::vec3 RigidBody::unfrozen(glm::vec3 v) const {
    for (int axis = 0; axis < 3; ++axis) {
        // Shifting 2 by the axis gives 2, 4 and 8 for X, Y and Z: with constraints 4, (3, 5, 1)
        // becomes (3, 0, 1).
        if (constraints & (kFreezePositionX << axis)) v[axis] = 0;
    }
    return v;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    velocity_ = unfrozen(v);
    if (slot_ >= 0) world().system<PhysicsSystem>().velocityChanged(*this);
}

void RigidBody::addVelocityChange(const glm::vec3& worldDelta) {
    // A kinematic body still takes the change while an enabled agent drives it, because its
    // velocity then moves it.
    if (kinematic && !isNavigationDriven()) return;
    setVelocity(velocity_ + worldDelta);
}

void RigidBody::addLocalVelocityChange(const glm::vec3& localDelta) {
    addVelocityChange(transform().rotation() * localDelta);
}

bool RigidBody::isNavigationDriven() const {
    // Checked each step by the physics system as well: switching the agent off hands the
    // body to Bullet from the next step on.
    const NavAgent* agent = component<NavAgent>();
    return agent && agent->enabledInWorld();
}

bool RigidBody::isSleeping() const {
    return slot_ >= 0 && world().system<PhysicsSystem>().isSleeping(*this);
}

void RigidBody::wakeUp() {
    if (slot_ >= 0) world().system<PhysicsSystem>().wakeUp(*this);
}

void RigidBody::onEnable() { world().system<PhysicsSystem>().addBody(*this); }

void RigidBody::onDisable() {
    // The system may be absent here, so the lookup is tested for null, unlike in onEnable.
    if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->removeBody(*this);
}

void RigidBody::reflect(Reflector<RigidBody>& r) {
    r.field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("gravity", &RigidBody::gravity)
        .field("kinematic", &RigidBody::kinematic)
        .field("constraints", &RigidBody::constraints)
        .property("velocity", &RigidBody::velocity, &RigidBody::setVelocity)
        .property("angularVelocity", &RigidBody::angularVelocity)
        .property("isSleeping", &RigidBody::isSleeping)
        .method("addVelocityChange", &RigidBody::addVelocityChange)
        .method("addLocalVelocityChange", &RigidBody::addLocalVelocityChange)
        .method("wakeUp", &RigidBody::wakeUp);
}

static const bool registered = registerComponent<RigidBody>("RigidBody");

}  // namespace plat
