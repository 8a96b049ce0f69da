/*
 * Keeps one process-wide table of layer names and meeting masks, built on first use, which
 * configure and reset overwrite in place and the lookups read.
 */
#include "platform/core/Layers.h"

namespace plat {
namespace {

struct Table {
    std::array<std::string, Layers::kCount> names;
    std::array<uint32_t, Layers::kCount> meets;
    Table() { reset(); }
    void reset() {
        names = {};
        names[Layers::kDefault] = "Default";
        names[Layers::kNoRays] = "NoRays";
        names[Layers::kUi] = "UI";
        meets.fill(~0u);
    }
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

int Layers::fromName(std::string_view name) {
    // After a reset, an empty name would otherwise match slot 1.
    if (name.empty()) return -1;  // the free slots have no name
    const Table& t = table();
    for (int i = 0; i < kCount; ++i) {
        // With duplicate names the lowest index wins.
        if (t.names[size_t(i)] == name) return i;
    }
    return -1;
}

std::string Layers::name(int layer) {
    return layer >= 0 && layer < kCount ? table().names[size_t(layer)] : std::string();
}

int Layers::mask(std::string_view name) {
    int l = fromName(name);
    // "UI" gives 1 << 4 = 16; layer 31 gives a negative mask, so compare with 0 by != rather than
    // >.
    return l < 0 ? 0 : 1 << l;
}

uint32_t Layers::meets(int layer) { return layer >= 0 && layer < kCount ? table().meets[size_t(layer)] : 0u; }

void Layers::configure(const std::array<std::string, kCount>& names,
                       const std::array<uint32_t, kCount>& meets) {
    // Overwrites the engine's slots too, so names must carry them at 0, 2 and 4.
    table().names = names;
    table().meets = meets;
}

void Layers::reset() { table().reset(); }

}  // namespace plat
