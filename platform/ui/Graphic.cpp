/*
 * Registers the shared base of drawable components and exposes the settings that derived types
 * pull in through their own reflection.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Reflector.h"

namespace plat {

static const bool registered = registerComponent<Graphic>("Graphic");

void Graphic::reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("takesPointer", &Graphic::takesPointer);
}

}  // namespace plat
