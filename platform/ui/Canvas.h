#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/UiRect.h"

namespace plat {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

template <>
struct FieldTraits<RenderMode> : NamedEnumTraits<RenderMode, 2> {
    static constexpr std::array<std::string_view, 2> names{"overlay", "world"};
};

// The root of a UI tree. An overlay canvas covers the screen and is drawn after the scene,
// canvases of higher sortOrder on top; its size in canvas units is the screen's pixels
// divided by the scale factor of its CanvasScaler (1 without one). A world-space canvas is
// placed by its Transform (one canvas unit = one local unit) and drawn with the scene; it
// takes no pointer events. A canvas under another canvas is only a part of that one.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;  // overlay: higher is drawn later and receives pointer events first

    // Screen pixels per canvas unit (overlay); 1 for world-space canvases.
    float scaleFactor() const;
    // Overlay: the screen in canvas units; world space: its UiRect's sizeDelta.
    glm::vec2 size() const;
    bool isRoot() const;
    // The canvas's own rectangle (made with the canvas when its object had none).
    UiRect* rectTransform() const { return component<UiRect>(); }
    // Placement of the canvas's own rectangle in canvas space.
    UiRect::Placement rootPlacement() const;
    // Canvas space to world: screen pixels (overlay) or world units.
    glm::vec3 canvasToWorld(glm::vec2 p) const;
    glm::vec2 worldToCanvas(const glm::vec3& w) const;
    uint64_t order() const { return order_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Canvas>& r);

private:
    friend class UiSystem;
    template <class, class>
    friend class SlotList;
    int listSlot_ = -1;   // index in the UI system's list while enabled, else -1
    uint64_t order_ = 0;  // registration order: later canvases of equal sortOrder on top
};

}  // namespace plat
