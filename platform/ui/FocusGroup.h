#pragma once
#include "platform/core/Behaviour.h"

namespace plat {

// Makes the buttons under its object a menu that keys and a controller can work: while it
// is active and enabled, and the last such group to become so, Tab / Down / Right (and the
// D-pad's down and right) move the focus to the next interactable button below it in
// hierarchy order, Shift+Tab / Up / Left (D-pad up and left) to the one before, wrapping
// round; Enter or the controller's A presses the focused button (the first of them gets the
// focus when none has it). A pointer press drops the focus. The focused button is drawn
// with its focused tint.
class FocusGroup : public Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<FocusGroup>& r);
};

}  // namespace plat
