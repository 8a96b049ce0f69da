#pragma once
#include "platform/core/Behaviour.h"

namespace plat {

// Fades and locks a UI subtree: alpha multiplies the drawn alpha of everything under it
// (nested groups multiply); with interactable false no button under it can be pressed;
// with blocksRaycasts false nothing under it takes pointer events. A disabled group does
// nothing.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;  // [0..1], clamped when drawn
    bool interactable = true;
    bool blocksRaycasts = true;

    static void reflect(Reflector<CanvasGroup>& r);
};

}  // namespace plat
