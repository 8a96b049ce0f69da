/*
 * Registers the sphere collider as a component and reflects its radius on top of Collider's
 * fields.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflector.h"

namespace plat {

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    r.base<Collider>().field("radius", &SphereCollider::radius);
}

static const bool registered = registerComponent<SphereCollider>("SphereCollider");

}  // namespace plat
