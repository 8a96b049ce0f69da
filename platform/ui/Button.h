#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "platform/ui/Graphic.h"

namespace plat {

// A press target. A press is the pointer going down and coming up again over this button
// (the top-most raycast target under the pointer belongs to it or to one of its children)
// while it is interactable; `onPress` is then raised. Its
// target graphic (the object's own Image or Text when unset) is drawn tinted: pressed while
// a press on it is held over it, focused while keys have the focus on it, disabled while it
// is not interactable.
class Button : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    glm::vec4 focusedColor{1.35f, 1.35f, 1.35f, 1};  // brighter: colour channels clamp at 1

    // Raised by a press. Its listeners are not copied with the button: a copy starts with none.
    Signal onPress;

    // Interactable, active and enabled, and every enabled canvas group above (and on) its
    // object lets it interact.
    bool isInteractable() const;
    // Raises onPress when interactable (the UI calls it; scripts may too).
    void press();
    // The tint its target graphic is drawn with now.
    glm::vec4 tint() const;
    Graphic* graphic() const;

    bool isPressedVisual() const { return pressedVisual_; }
    void setPressedVisual(bool on) { pressedVisual_ = on; }
    // Keys or a controller have the focus on it (see FocusGroup).
    bool isFocusedVisual() const { return focusedVisual_; }
    void setFocusedVisual(bool on) { focusedVisual_ = on; }
    void onDisable() override { pressedVisual_ = focusedVisual_ = false; }
    static void reflect(Reflector<Button>& r);

private:
    bool pressedVisual_ = false;
    bool focusedVisual_ = false;
};

}  // namespace plat
