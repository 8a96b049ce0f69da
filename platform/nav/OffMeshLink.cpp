/*
 * Registers the link component, names its fields for reflection and marks the navigation mesh
 * dirty whenever a link is switched on or off.
 */
#include "platform/nav/OffMeshLink.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/nav/NavSystem.h"

namespace plat {

static const bool registered = registerComponent<OffMeshLink>("OffMeshLink");

void OffMeshLink::onEnable() { world().system<NavSystem>().markDirty(); }

// findSystem may give null, so switching a link off works even when the world has no navigation
// system.
void OffMeshLink::onDisable() {
    if (auto* nav = world().findSystem<NavSystem>()) nav->markDirty();
}

void OffMeshLink::reflect(Reflector<OffMeshLink>& r) {
    r.field("start", &OffMeshLink::start)
        .field("end", &OffMeshLink::end)
        .field("bidirectional", &OffMeshLink::bidirectional)
        .field("area", &OffMeshLink::area)
        .field("radius", &OffMeshLink::radius)
        .field("crossSeconds", &OffMeshLink::crossSeconds);
}

}  // namespace plat
