/*
 * Exposes isDie to reflection and registers the component by name.
 */
#include "animation/State.h"

#include "platform/core/Reflector.h"

void State::reflect(plat::Reflector<State>& r) { r.field("isDie", &State::isDie); }

static const bool registered = plat::registerComponent<State>("State");
