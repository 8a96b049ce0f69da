/*
 * Decides whether a button may be pressed, raises its signal, and picks the tint and graphic it is
 * shown with. Press and tint both go through the same interactability check, worked out afresh on
 * each call, so a locked button shows its disabled colour and ignores presses at once.
 */
#include "platform/ui/Button.h"

#include "platform/core/Reflector.h"
#include "platform/audio/Sound.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace plat {

static const bool registered = registerComponent<Button>("Button");

bool Button::isInteractable() const {
    if (!interactable || !enabledInWorld()) return false;
    // Starts at the button's own object, so a group beside the button counts too; one enabled
    // locking group anywhere up the chain is enough, whatever nearer groups say.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
        const CanvasGroup* g = o->component<CanvasGroup>();
        if (g && g->enabled() && !g->interactable) return false;
    }
    return true;
}

void Button::press() {
    if (!isInteractable()) return;
    Sound::play("tap", 0.6f);
    onPress.invoke();
}

glm::vec4 Button::tint() const {
    if (!isInteractable()) return disabledColor;
    if (pressedVisual_) return pressedColor;
    return focusedVisual_ ? focusedColor : normalColor;
}

Graphic* Button::graphic() const {
    // An explicit target wins; the fallback can still give null when the object has no graphic.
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
