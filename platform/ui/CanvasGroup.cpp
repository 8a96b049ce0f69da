/*
 * Registers the group as a component and exposes its settings to reflection; the code that reads
 * them applies their effect.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Reflector.h"

namespace plat {

static const bool registered = registerComponent<CanvasGroup>("CanvasGroup");

void CanvasGroup::reflect(Reflector<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace plat
