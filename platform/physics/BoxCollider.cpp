/*
 * Reflects the box's size on top of the base Collider fields and registers the component.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflector.h"

namespace plat {

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    r.base<Collider>().field("size", &BoxCollider::size);
}

static const bool registered = registerComponent<BoxCollider>("BoxCollider");

}  // namespace plat
