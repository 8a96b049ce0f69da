#include "platform/anim/StateBehaviour.h"

#include <deque>

namespace plat {
namespace {

std::deque<StateBehaviour::Type>& types() {
    static std::deque<StateBehaviour::Type> t;
    return t;
}

}  // namespace

const StateBehaviour::Type* StateBehaviour::findType(std::string_view name) {
    for (const Type& t : types()) {
        if (t.info->name() == name) return &t;
    }
    return nullptr;
}

void StateBehaviour::addType(Type type) {
    // A deque: types found earlier keep their address when more are registered.
    types().push_back(std::move(type));
}

}  // namespace plat
