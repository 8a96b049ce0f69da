#include "platform/ui/Button.h"

#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace plat {

static const bool registered = registerComponent<Button>("Button");

bool Button::isInteractable() const {
    if (!interactable || !enabledInWorld()) return false;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
        const CanvasGroup* g = o->component<CanvasGroup>();
        if (g && g->enabled() && !g->interactable) return false;
    }
    return true;
}

void Button::press() {
    if (!isInteractable()) return;
    // By index over the count at the start, each listener copied before it runs: a listener
    // may add listeners (they wait for the next press) or remove them all (the rest of this
    // press is skipped) without pulling the running one from under itself.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
        Listener l = listeners_[i];
        if (l) l();
    }
}

glm::vec4 Button::tint() const {
    if (!isInteractable()) return disabledColor;
    if (pressedVisual_) return pressedColor;
    return focusedVisual_ ? focusedColor : normalColor;
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return component<Graphic>();
}

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("focusedColor", &Button::focusedColor)
        .property("isFocusedVisual", &Button::isFocusedVisual);
    r.method("press", &Button::press);
    r.property("isInteractable", &Button::isInteractable);
}

}  // namespace plat
