/*
 * Converts between screen pixels, canvas units and world positions for one canvas, and gives the
 * placement from which the rectangles below it are computed. Everything branches on the render
 * mode: overlays depend on the screen size and scaler, world-space canvases on their Transform and
 * rectangle. The canvas is listed with the UI system only while enabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"

namespace plat {

static const bool registered = registerComponent<Canvas>("Canvas");

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const CanvasScaler* scaler = component<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    const InputState& in = world().input();
    return scaler->scaleFor(in.screenWidth(), in.screenHeight());
}

glm::vec2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) {
        const UiRect* r = rectTransform();
        return r ? r->sizeDelta : glm::vec2(100);
    }
    const InputState& in = world().input();
    // Pixels over pixels per unit: a 1500 x 2668 screen at factor 2 gives a canvas of 750 x 1334
    // units.
    return glm::vec2(in.screenWidth(), in.screenHeight()) / scaleFactor();
}

bool Canvas::isRoot() const {
    // Begins at the parent, since the canvas would otherwise find itself; disabled canvases above
    // count as well.
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        if (o->component<Canvas>()) return false;
    }
    return true;
}

UiRect::Placement Canvas::rootPlacement() const {
    const glm::vec2 s = size();
    const UiRect* r = rectTransform();
    const glm::vec2 pivot = r ? r->pivot : glm::vec2(0.5f);
    UiRect::Placement p;
    // The rectangle is measured from its pivot: width 750 with pivot 0.5 runs from -375 to 375. In
    // world space the matrix stays as constructed, with no such shift.
    p.rect = {-pivot * s, (1.f - pivot) * s};
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        // Canvas space of an overlay starts at the screen's lower-left corner.
        p.toCanvas[2] = glm::vec3(pivot * s, 1);
    }
    return p;
}

glm::vec3 Canvas::canvasToWorld(glm::vec2 p) const {
    if (renderMode == RenderMode::WorldSpace) return transform().transformPoint(glm::vec3(p, 0));
    return glm::vec3(p * scaleFactor(), 0);
}

glm::vec2 Canvas::worldToCanvas(const glm::vec3& w) const {
    if (renderMode == RenderMode::WorldSpace) return glm::vec2(transform().inverseTransformPoint(w));
    return glm::vec2(w) / scaleFactor();
}

void Canvas::onCreate() {
    if (!component<UiRect>()) sceneObject().addComponent<UiRect>();
}

// The order is taken anew on each enable, so re-enabling a canvas can change its place among those
// of equal sortOrder.
void Canvas::onEnable() { order_ = world().system<UiSystem>().add(*this); }

void Canvas::onDisable() { world().system<UiSystem>().remove(*this); }

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("renderMode", &Canvas::renderMode).field("sortOrder", &Canvas::sortOrder);
    r.property("scaleFactor", &Canvas::scaleFactor).property("size", &Canvas::size);
}

}  // namespace plat
