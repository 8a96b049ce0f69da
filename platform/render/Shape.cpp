/*
 * Registers the component, adds it to its world's render scene on enable and removes it on
 * disable, and builds its mesh-to-world matrix.
 */
#include "platform/render/Shape.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/render/RenderScene.h"

namespace plat {

static const bool registered = registerComponent<Shape>("Shape");

glm::mat4 Shape::modelMatrix() const {
    return glm::scale(glm::translate(transform().localToWorld(), center), size);
}

void Shape::onEnable() { world().system<RenderScene>().add(*this); }
void Shape::onDisable() { world().system<RenderScene>().remove(*this); }

void Shape::reflect(Reflector<Shape>& r) {
    r.field("mesh", &Shape::mesh)
        .field("color", &Shape::color)
        .field("emissive", &Shape::emissive)
        .field("size", &Shape::size)
        .field("center", &Shape::center)
        .field("castShadows", &Shape::castShadows);
}

}  // namespace plat
