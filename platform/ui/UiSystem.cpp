/*
 * Keeps the list of canvases, finds the graphic or button under a point, and turns pointer and key
 * input into button presses. input() runs a frame in order: a new press drops the key focus,
 * moveFocus() reads the keys, then track() follows the main pointer and the button-only touch
 * separately. A pointer test goes from track() through buttonAt() to raycast(), which walks the
 * canvases given by canvasesInDrawOrder().
 */
#include "platform/ui/UiSystem.h"

#include <glm/matrix.hpp>

#include "platform/world/World.h"

namespace plat {

// Each canvas knows its index, so neither joining nor leaving searches the list: loading
// and unloading stay linear in the canvases (every enemy carries one for its health bar).
uint64_t UiSystem::add(Canvas& canvas) {
    // A canvas already listed keeps its number, so a repeated add does not move it; after remove()
    // it gets a new, higher one.
    if (const auto* e = canvases_.find(canvas)) return e->extra;
    canvases_.add(canvas, nextOrder_);
    return nextOrder_++;
}

void UiSystem::remove(Canvas& canvas) { canvases_.remove(canvas); }

UiSystem::UiParts UiSystem::partsOf(const SceneObject& o) {
    UiParts p;
    for (const auto& c : o.components()) {
        Component* x = c.get();
        if (!p.rect) {
            if (auto* r = dynamic_cast<UiRect*>(x)) {
                p.rect = r;
                continue;
            }
        }
        if (!p.graphic) {
            if (auto* g = dynamic_cast<Graphic*>(x)) {
                p.graphic = g;
                continue;
            }
        }
        if (!p.button) {
            if (auto* b = dynamic_cast<Button*>(x)) {
                p.button = b;
                continue;
            }
        }
        if (!p.group) {
            if (auto* g = dynamic_cast<CanvasGroup*>(x)) p.group = g;
        }
    }
    return p;
}

const std::vector<Canvas*>& UiSystem::canvasesInDrawOrder() {
    // The caller gets a reference to this member, so the next call, also one made by raycast(),
    // refills the list it is holding.
    ordered_.clear();
    canvases_.each([&](Canvas& c, uint64_t) {
        if (c.enabledInWorld() && c.isRoot()) ordered_.push_back(&c);
    });
    // Registration numbers are unique, so this is a total order: a plain sort, which needs
    // no buffer (a stable sort would allocate on every call, twice a drawn frame).
    std::sort(ordered_.begin(), ordered_.end(), [](const Canvas* a, const Canvas* b) {
        const bool wa = a->renderMode == RenderMode::WorldSpace;
        const bool wb = b->renderMode == RenderMode::WorldSpace;
        // World-space canvases go first and ignore sortOrder. Overlays of sortOrder 5 and 0 with
        // one world-space canvas come out as world-space, 0, 5.
        if (wa != wb) return wa;
        if (!wa && a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->order() < b->order();
    });
    return ordered_;
}

Graphic* UiSystem::raycast(glm::vec2 screen) {
    const std::vector<Canvas*>& canvases = canvasesInDrawOrder();
    // From the top canvas down; inside a canvas the last graphic drawn is the top one.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& c = **it;
        if (c.renderMode != RenderMode::ScreenSpaceOverlay) continue;
        const glm::vec2 p = c.worldToCanvas(glm::vec3(screen, 0));
        Graphic* top = nullptr;
        // The walk cannot stop early, so each hit replaces the one before and the last one left is
        // the top graphic.
        walk(c, [&](const UiItem& item) {
            if (!item.graphic->takesPointer || !item.blocksRaycasts) return;
            const glm::mat3& m = item.placement.toCanvas;
            if (glm::determinant(m) == 0) return;  // scaled to nothing
            // Takes the point into the rectangle's own space, where the pivot is the origin: under
            // a map that just moves by (100, 50), canvas point (110, 45) becomes (10, -5). A zero
            // determinant has no inverse, hence the test before it.
            const glm::vec2 local(glm::inverse(m) * glm::vec3(p, 1));
            if (item.placement.rect.contains(local)) top = item.graphic;
        });
        if (top) return top;
    }
    return nullptr;
}

Button* UiSystem::buttonAt(glm::vec2 screen) {
    Graphic* hit = raycast(screen);
    // A disabled button is passed over for one higher up, but a non-interactable one is returned,
    // so it shields the buttons above it from the press.
    for (SceneObject* o = hit ? &hit->sceneObject() : nullptr; o; o = o->parent()) {
        if (Button* b = o->component<Button>(); b && b->enabledInWorld()) return b;
    }
    return nullptr;
}

void UiSystem::addFocusGroup(FocusGroup& group) {
    // Removing first moves a group that is already listed to the end, where it gets the keys, and
    // clears any focus inside it.
    removeFocusGroup(group);
    focusGroups_.emplace_back(&group);
}

void UiSystem::removeFocusGroup(FocusGroup& group) {
    std::erase_if(focusGroups_, [&](const Ref<FocusGroup>& g) { return !g || g.get() == &group; });
    Button* f = focused_.get();
    for (const Transform* t = f ? &f->transform() : nullptr; t; t = t->parent()) {
        if (t != &group.transform()) continue;
        f->setFocusedVisual(false);  // its menu closed
        focused_ = nullptr;
        break;
    }
}

void UiSystem::focusOrder(FocusGroup& group, std::vector<Button*>& out) {
    out.clear();
    // Depth first, children in order: the order the menu is laid out in its scene file.
    auto visit = [&out](auto& self, SceneObject& o) -> void {
        // An inactive object hides its whole subtree, while a non-interactable button is left out
        // alone and its children are still visited.
        if (!o.activeInWorld()) return;
        if (Button* b = o.component<Button>(); b && b->isInteractable()) out.push_back(b);
        for (Transform* c : o.transform().children()) self(self, c->sceneObject());
    };
    visit(visit, group.sceneObject());
}

void UiSystem::moveFocus(const InputState& in) {
    const bool next = in.keyPressed(Key::Down) || in.keyPressed(Key::Right) || in.keyPressed(Key::PadDown) ||
                      in.keyPressed(Key::PadRight) || (in.keyPressed(Key::Tab) && !in.keyHeld(Key::Shift));
    const bool back = in.keyPressed(Key::Up) || in.keyPressed(Key::Left) || in.keyPressed(Key::PadUp) ||
                      in.keyPressed(Key::PadLeft) || (in.keyPressed(Key::Tab) && in.keyHeld(Key::Shift));
    const bool press = in.keyPressed(Key::Return) || in.keyPressed(Key::PadA);
    if (!next && !back && !press) return;
    FocusGroup* group = nullptr;
    for (auto it = focusGroups_.rbegin(); it != focusGroups_.rend() && !group; ++it) {
        if (FocusGroup* g = it->get(); g && g->enabledInWorld()) group = g;
    }
    if (!group) return;
    focusOrder(*group, order_);
    if (order_.empty()) return;
    Button* current = focused_.get();
    const auto at = std::find(order_.begin(), order_.end(), current);
    Button* target = nullptr;
    // Also reached when the focused button has left the order, for example by becoming
    // non-interactable. A press here brings the focus in but does not fire, since target differs
    // from current.
    if (at == order_.end()) {
        target = back ? order_.back() : order_.front();  // first key: into the menu
    } else if (press && !next && !back) {
        target = current;
    } else {
        const long n = long(order_.size()), i = long(at - order_.begin());
        // Adding n - 1 steps back without a negative remainder: with 4 buttons, back from 0 gives
        // (0 + 3) % 4 = 3, and forward from 3 gives 0.
        target = order_[size_t((i + (back ? n - 1 : 1)) % n)];
    }
    if (current && current != target) current->setFocusedVisual(false);
    focused_ = target;
    target->setFocusedVisual(true);
    if (press && target == current) target->press();
}

void UiSystem::input() {
    const InputState& in = World::current().input();
    if ((in.pointerDown() || in.buttonTouchDown()) && focused_) {
        focused_->setFocusedVisual(false);  // a finger or the mouse took over
        focused_ = nullptr;
    }
    if (!focusGroups_.empty()) moveFocus(in);
    track(in.pointerDown(), in.pointerHeld(), in.pointerUp(), in.pointerDownPosition(), in.pointerPosition(),
          pressed_);
    track(in.buttonTouchDown(), in.buttonTouchHeld(), in.buttonTouchUp(), in.buttonTouchDownPosition(),
          in.buttonTouchPosition(), touchPressed_);
}

void UiSystem::track(bool down, bool held, bool up, glm::vec2 downAt, glm::vec2 at, Ref<Button>& pressedRef) {
    // A press in progress is still followed after the last canvas has gone, so that it can end.
    if (canvases_.size() == 0 && !pressedRef) return;
    if (down) {
        if (Button* old = pressedRef.get()) old->setPressedVisual(false);
        Button* b = buttonAt(downAt);
        pressedRef = b && b->isInteractable() ? b : nullptr;
    }
    Button* pressed = pressedRef.get();
    if (!pressed) return;
    // Tested afresh on each call, so a graphic outside the button that now covers it counts as off
    // the button; sliding back on shows it pressed again.
    const bool over = buttonAt(at) == pressed;
    pressed->setPressedVisual(held && over);
    if (!held) {
        // Cleared before press() runs, so code started by it finds no press in progress here. An
        // end without `up` does not fire, while down and up in the same frame do.
        pressedRef = nullptr;
        pressed->setPressedVisual(false);
        if (up && over) pressed->press();
    }
}

}  // namespace plat
