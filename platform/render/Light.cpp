/*
 * A light puts itself in the world's RenderScene list while it is enabled and takes itself out
 * when disabled; reflect() ties its public settings to the string keys they are read and written
 * under.
 */
#include "platform/render/Light.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/render/RenderScene.h"

namespace plat {

static const bool registered = registerComponent<Light>("Light");

void Light::onEnable() { world().system<RenderScene>().add(*this); }
void Light::onDisable() { world().system<RenderScene>().remove(*this); }

void Light::reflect(Reflector<Light>& r) {
    r.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows)
        .field("shadowDistance", &Light::shadowDistance);
}

}  // namespace plat
