/*
 * Lays out UI rectangles: anchors, pivot and offsets are resolved against the parent's rectangle,
 * giving a rectangle around the pivot and a matrix into canvas space. Placement recurses up
 * through the parent rectangles until it meets a root canvas, which supplies its own. Nothing is
 * cached here, so each query walks the chain again and sees the current values.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <glm/matrix.hpp>

#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace plat {

static const bool registered = registerComponent<UiRect>("UiRect");

namespace {

glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1)); }

// The parent's rectangle, and where the anchors put this one's reference point in it.
struct AnchorBox {
    glm::vec2 min, max;
};
// Anchors are fractions of the parent's size, counted from its lower-left corner: in a parent
// running from -200 to 200, an anchor of 0.25 lands at -100.
AnchorBox anchorBox(const UiRect& r, const UiRect::Placement& parent) {
    const glm::vec2 ps = parent.rect.size();
    return {parent.rect.min + r.anchorMin * ps, parent.rect.min + r.anchorMax * ps};
}

bool isRootCanvas(const UiRect& r) {
    const Canvas* c = r.component<Canvas>();
    return c && c->isRoot();
}

UiRect::Placement parentPlacement(const UiRect& r) {
    const UiRect* p = r.parentRect();
    return p ? p->placement() : UiRect::Placement{};
}

}  // namespace

UiRect::Placement UiRect::placeIn(const Placement& parent) const {
    const AnchorBox a = anchorBox(*this, parent);
    // With equal anchors sizeDelta is the size itself; with anchors 0 and 1 it is added to the
    // parent's size, so 400 and -20 give 380.
    const glm::vec2 size = (a.max - a.min) + sizeDelta;
    const glm::vec2 pivotAt = a.min + (a.max - a.min) * pivot + anchoredPosition;

    // Local scale and z rotation of the Transform act around the pivot.
    const Transform& t = transform();
    // The turn is read from where the rotated x axis points in the plane, so its z part is
    // dropped.
    const glm::vec3 xAxis = t.localRotation() * glm::vec3(1, 0, 0);
    const float angle = std::atan2(xAxis.y, xAxis.x);
    const glm::vec2 scale(t.localScale());
    const float c = std::cos(angle), s = std::sin(angle);
    glm::mat3 local(1);
    local[0] = glm::vec3(c * scale.x, s * scale.x, 0);
    local[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
    local[2] = glm::vec3(pivotAt, 1);

    Placement out;
    out.rect = {-pivot * size, (1.f - pivot) * size};
    // The local matrix applies first, taking pivot-based points into the parent's space; the
    // parent's matrix then carries them on to the canvas. Swapping the factors would break nested
    // rotation and scale.
    out.toCanvas = parent.toCanvas * local;
    return out;
}

UiRect::Placement UiRect::placement() const {
    // Ends the recursion. A nested canvas is not a root and is placed like any other rectangle.
    if (const Canvas* c = component<Canvas>(); c && c->isRoot()) return c->rootPlacement();
    return placeIn(parentPlacement(*this));
}

UiBox UiRect::canvasRect() const {
    const Placement p = placement();
    const glm::vec2 corners[4] = {p.rect.min, {p.rect.max.x, p.rect.min.y}, p.rect.max,
                                  {p.rect.min.x, p.rect.max.y}};
    // Starts from a real corner, because a box starting at zero would always take in the canvas
    // origin. All four corners are needed, as rotation can make any of them the extreme one.
    UiBox box{apply(p.toCanvas, corners[0]), apply(p.toCanvas, corners[0])};
    for (const glm::vec2& c : corners) {
        const glm::vec2 q = apply(p.toCanvas, c);
        box.min = glm::min(box.min, q);
        box.max = glm::max(box.max, q);
    }
    return box;
}

glm::vec3 UiRect::position() const {
    // The rectangle's own origin is its pivot, so this is the pivot's position and not the centre.
    const glm::vec2 p = apply(placement().toCanvas, glm::vec2(0));
    const Canvas* c = canvas();
    return c ? c->canvasToWorld(p) : glm::vec3(p, 0);
}

void UiRect::setPosition(const glm::vec3& world) {
    if (isRootCanvas(*this)) return;  // a canvas is placed by the screen or its Transform
    const Canvas* c = canvas();
    const glm::vec2 target = c ? c->worldToCanvas(world) : glm::vec2(world);
    const Placement parent = parentPlacement(*this);
    const glm::vec2 local = apply(glm::inverse(parent.toCanvas), target);
    const AnchorBox a = anchorBox(*this, parent);
    // Solves the pivot formula of placeIn for the offset, so placing the rectangle again puts its
    // pivot on the target; anchors and size stay as they were.
    anchoredPosition = local - (a.min + (a.max - a.min) * pivot);
}

Canvas* UiRect::canvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
        // Keeps overwriting on the way up, so the outermost canvas wins; null when there is none.
        if (auto* c = o->component<Canvas>()) found = c;
    }
    return found;
}

UiRect* UiRect::parentRect() const {
    // Objects without a rectangle are skipped, so the layout parent may be several levels up, and
    // the transforms of skipped objects play no part in the placement.
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        if (auto* r = o->component<UiRect>()) return r;
    }
    return nullptr;
}

void UiRect::reflect(Reflector<UiRect>& r) {
    r.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
    r.property("size", &UiRect::size)
        .property("position", &UiRect::position, &UiRect::setPosition);
}

}  // namespace plat
