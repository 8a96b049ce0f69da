#include "platform/core/Layers.h"

#include <array>

namespace plat {
namespace {

// Indices are part of saved masks in data files: append, never reorder. Slots 1 and 3 are
// free; "NoRays" (2) is for colliders that rays pass through by default.
constexpr std::array<std::string_view, 11> kNames = {
    "Default", "",             "NoRays",         "",        "UI",         "Player",
    "PlayerWeapon", "Enemy",    "Ground",         "Trigger", "EnemyWeapon"};

}  // namespace

int Layers::fromName(std::string_view name) {
    if (name.empty()) return -1;  // the free slots have no name
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::name(int layer) {
    return layer >= 0 && layer < static_cast<int>(kNames.size()) ? std::string(kNames[layer])
                                                                  : std::string();
}

int Layers::mask(std::string_view name) {
    int l = fromName(name);
    return l < 0 ? 0 : 1 << l;
}

}  // namespace plat
