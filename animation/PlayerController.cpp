/*
 * Registers the component under its name during static initialisation.
 */
#include "animation/PlayerController.h"

#include "platform/core/Reflector.h"

static const bool registered = plat::registerComponent<PlayerController>("PlayerController");
