/*
 * Reflects the capsule's sizes after the base Collider fields; axis is a plain int, and
 * ColliderShape::make refuses one outside 0 to 2.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflector.h"

namespace plat {

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis);
}

static const bool registered = registerComponent<CapsuleCollider>("CapsuleCollider");

}  // namespace plat
