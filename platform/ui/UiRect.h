#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiBox.h"

namespace plat {

class Canvas;

// The rectangle of a UI object inside its parent's rectangle, in canvas units (y up).
// The anchors are fractions of the parent's rectangle; the anchored position is the pivot's
// offset from the anchor reference point (the anchors' box at the pivot fraction); the size
// is the anchors' box plus sizeDelta. The object's Transform adds its local scale and z
// rotation around the pivot; its local position is not used below a canvas.
// A canvas's own rectangle is set by the canvas (overlay: the whole screen in canvas units).
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};       // [0..1] of the parent's rectangle
    glm::vec2 anchorMax{0.5f};       // [0..1]
    glm::vec2 pivot{0.5f};           // [0..1] of this rectangle
    glm::vec2 anchoredPosition{0};   // canvas units
    glm::vec2 sizeDelta{100, 100};   // canvas units

    // Where a rectangle sits: its own rectangle (origin at the pivot) and the map from its
    // own space to canvas space (overlay: origin at the canvas's lower-left corner).
    struct Placement {
        glm::mat3 toCanvas{1};
        UiBox rect;
    };

    // This rectangle in its own space, the pivot at the origin.
    UiBox rect() const { return placement().rect; }
    glm::vec2 size() const { return rect().size(); }
    Placement placement() const;
    // Placement of this rectangle inside a parent placed at `parent`.
    Placement placeIn(const Placement& parent) const;
    // The bounding box of this rectangle in canvas units.
    UiBox canvasRect() const;

    // World position of the pivot: screen pixels (z 0) on an overlay canvas, world units on
    // a world-space canvas. setPosition moves the anchored position to put the pivot there.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);

    // The canvas this rectangle is drawn on (the root canvas among its ancestors), or null.
    Canvas* canvas() const;
    // The nearest ancestor's UiRect, or null at a root.
    UiRect* parentRect() const;

    static void reflect(Reflector<UiRect>& r);
};

}  // namespace plat
