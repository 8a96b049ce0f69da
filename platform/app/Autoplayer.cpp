/*
 * Keeps the registered factory in a function-local static, so a registration from another file's
 * static initialiser finds it constructed.
 */
#include "platform/app/Autoplayer.h"

namespace plat {

namespace {
Autoplayer::Factory& factory() {
    static Autoplayer::Factory f;
    return f;
}
}  // namespace

void Autoplayer::provide(Factory f) { factory() = std::move(f); }

std::unique_ptr<Autoplayer> Autoplayer::make(World& world) {
    return factory() ? factory()(world) : nullptr;
}

}  // namespace plat
