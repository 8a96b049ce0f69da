/*
 * Registers the marker component by name during static initialisation.
 */
#include "animation/PlayerWeaponController.h"

#include "platform/core/Reflector.h"

static const bool registered = plat::registerComponent<PlayerWeaponController>("PlayerWeaponController");
