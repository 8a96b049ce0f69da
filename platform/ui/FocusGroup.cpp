/*
 * Adds the group to the world's UI system on enable and removes it on disable; it has no fields of
 * its own to reflect.
 */
#include "platform/ui/FocusGroup.h"

#include "platform/core/Reflector.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace plat {

static const bool registered = registerComponent<FocusGroup>("FocusGroup");

void FocusGroup::onEnable() { world().system<UiSystem>().addFocusGroup(*this); }

void FocusGroup::onDisable() { world().system<UiSystem>().removeFocusGroup(*this); }

void FocusGroup::reflect(Reflector<FocusGroup>&) {}

}  // namespace plat
