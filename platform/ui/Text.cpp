/*
 * Registers the text component and exposes its string, size and alignment on top of the fields
 * inherited from Graphic.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflector.h"

namespace plat {

static const bool registered = registerComponent<Text>("Text");

void Text::reflect(Reflector<Text>& r) {
    r.base<Graphic>();
    r.field("text", &Text::text).field("fontSize", &Text::fontSize).field("alignment", &Text::alignment);
}

}  // namespace plat
