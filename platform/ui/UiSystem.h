#pragma once
#include <algorithm>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SlotList.h"
#include "platform/core/System.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace plat {

class InputState;

// One graphic as a canvas draws it this frame.
struct UiItem {
    Graphic* graphic = nullptr;
    UiRect::Placement placement;  // its rectangle and own space → canvas space
    float alpha = 1;              // product of the canvas groups above it, [0..1]
    bool blocksRaycasts = true;   // no canvas group above turns raycasts off
    glm::vec4 tint{1};            // the tint of the button it is the target graphic of
};

// The canvases of the world, their drawing order and the UI pointer events. Pointer events
// are read from the frame's input and never consume it: the joystick and game code see
// every press, also one made over a button.
class UiSystem : public System {
public:
    // Registration by Canvas::onEnable / onDisable; returns the canvas's order number.
    uint64_t add(Canvas& canvas);
    void remove(Canvas& canvas);

    // Root canvases in drawing order: overlay canvases by sortOrder, then registration.
    // World-space canvases come first, in registration order. The list is rebuilt each call.
    const std::vector<Canvas*>& canvasesInDrawOrder();

    // Visits every drawn graphic of a root canvas in drawing order.
    template <class F>
    void walk(Canvas& canvas, F&& visit) {
        if (!canvas.enabledInWorld()) return;
        walkObject(canvas.sceneObject(), UiRect::Placement{}, 1.f, true, nullptr, visit, &canvas);
    }

    // The top-most raycast target of the overlay canvases under a screen point (pixels,
    // origin bottom left), or null.
    Graphic* raycast(glm::vec2 screen);
    // The button a pointer at `screen` would press: the first active, enabled button on the
    // top-most raycast target or its ancestors (interactable or not), or null.
    Button* buttonAt(glm::vec2 screen);

    void input() override;
    // A scene unload closes the canvas list up once, at its end.
    void removalBatchBegin() override { canvases_.beginBatch(); }
    void removalBatchEnd() override { canvases_.endBatch(); }

    // Focus groups in the order they became active; the last one gets the keys.
    void addFocusGroup(FocusGroup& group);
    void removeFocusGroup(FocusGroup& group);
    // The button keys would press now, or null.
    Button* focused() const { return focused_.get(); }
    // The interactable buttons of a group in the order the keys visit them.
    static void focusOrder(FocusGroup& group, std::vector<Button*>& out);

private:
    // Keys and the controller's pad move the focus through the last active focus group.
    void moveFocus(const InputState& in);

    // The first component of each kind the walk reads, found in one pass over the object's
    // components (the walk runs for every UI object each drawn frame and each pointer test).
    struct UiParts {
        UiRect* rect = nullptr;
        CanvasGroup* group = nullptr;
        Button* button = nullptr;
        Graphic* graphic = nullptr;
    };
    static UiParts partsOf(const SceneObject& o);

    template <class F>
    void walkObject(SceneObject& o, const UiRect::Placement& parent, float alpha, bool blocks,
                    const Button* button, F& visit, Canvas* root) {
        if (!o.activeInWorld()) return;
        const UiParts parts = partsOf(o);
        UiRect* r = parts.rect;
        UiRect::Placement here = root ? root->rootPlacement() : r ? r->placeIn(parent) : parent;
        if (const CanvasGroup* g = parts.group; g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.f, 1.f);
            blocks = blocks && g->blocksRaycasts;
        }
        // The nearest button above tints its target graphic, wherever below it that is.
        if (const Button* b = parts.button; b && b->enabled()) button = b;
        Graphic* gr = parts.graphic;
        if (gr && r && gr->enabled()) {
            UiItem item{gr, here, alpha, blocks, glm::vec4(1)};
            if (button && button->graphic() == gr) item.tint = button->tint();
            visit(item);
        }
        for (Transform* c : o.transform().children()) {
            walkObject(c->sceneObject(), here, alpha, blocks, button, visit, nullptr);
        }
    }

    SlotList<Canvas, uint64_t> canvases_;  // with each canvas's registration number
    std::vector<Canvas*> ordered_;
    uint64_t nextOrder_ = 1;
    // One pointer's press: down on a button (the one under where it went down, `downAt`),
    // held, released over it (`at`, where it is now).
    void track(bool down, bool held, bool up, glm::vec2 downAt, glm::vec2 at, Ref<Button>& pressed);

    Ref<Button> pressed_;       // the button the held press began on
    Ref<Button> touchPressed_;  // the same for the button-only touch
    std::vector<Ref<FocusGroup>> focusGroups_;
    Ref<Button> focused_;
    std::vector<Button*> order_;  // reused each frame a key moves the focus
};

}  // namespace plat
