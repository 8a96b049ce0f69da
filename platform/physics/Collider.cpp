/*
 * Enters a collider in the physics system while it is enabled and works out its world box from the
 * transform, without asking Bullet. bounds() places the volume with poseOf and turns its sizes
 * into a reach along the world axes, and closestPointOnBounds() clamps to that box.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsSystem.h"

namespace plat {

RigidBody* Collider::attachedRigidBody() const {
    // A disabled collider has no slot in the system's table, so it gives null even when it sits
    // under a body.
    if (slot_ < 0) return nullptr;
    return world().system<PhysicsSystem>().ownerBody(*this);
}

Collider::Bounds Collider::bounds() const {
    const Pose pose = poseOf(transform(), center);
    const glm::vec3 d = dimensions();
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    // Absolute rotation columns times the half extents give a turned box's reach: half extents (1,
    // 1, 1) turned 45 degrees about y reach about 1.41 along x and z.
    const glm::mat3 spread(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    glm::vec3 reach(0);
    switch (shape()) {
        case Shape::Box: reach = spread * (glm::abs(d) * pose.scale * 0.5f); break;
        case Shape::Sphere:
            reach = glm::vec3(std::abs(d.x) * std::max({pose.scale.x, pose.scale.y, pose.scale.z}));
            break;
        case Shape::Capsule: {
            // As the Bullet shape is built: a radius across the axis, caps within the height.
            const int axis = std::clamp(int(d.z), 0, 2);
            const float across = std::max(pose.scale[(axis + 1) % 3], pose.scale[(axis + 2) % 3]);
            const float radius = std::abs(d.x) * across;
            // Radius 0.5 and height 2 at scale 1 leave 0.5 here, so the reach along the axis is 1;
            // a height below two radii leaves 0, a sphere.
            const float halfStraight = std::max(0.f, std::abs(d.y) * pose.scale[axis] * 0.5f - radius);
            reach = glm::abs(r[axis]) * halfStraight + glm::vec3(radius);
            break;
        }
    }
    return {pose.position - reach, pose.position + reach};
}

glm::vec3 Collider::closestPointOnBounds(const glm::vec3& p) const {
    const Bounds b = bounds();
    return glm::clamp(p, b.min, b.max);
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
