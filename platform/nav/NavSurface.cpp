/*
 * Makes an object a source of navigation geometry: switching it on or off only marks the mesh
 * dirty, so several changes share one later bake, while bake rebuilds at once.
 */
#include "platform/nav/NavSurface.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/nav/NavSystem.h"

namespace plat {

static const bool registered = registerComponent<NavSurface>("NavSurface");

void NavSurface::bake() { world().system<NavSystem>().bake(); }

void NavSurface::onEnable() { world().system<NavSystem>().markDirty(); }

void NavSurface::onDisable() {
    // Looked up with findSystem, so having no NavSystem is fine.
    if (auto* nav = world().findSystem<NavSystem>()) nav->markDirty();
}

void NavSurface::reflect(Reflector<NavSurface>& r) {
    r.field("shape", &NavSurface::shape)
        .field("center", &NavSurface::center)
        .field("size", &NavSurface::size)
        .field("area", &NavSurface::area)
        .field("walkable", &NavSurface::walkable)
        .method("bake", &NavSurface::bake);
}

}  // namespace plat
