#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The project's table of layer names and of which layers meet; a layer is an index 0..31,
// a mask has bit (1 << layer). The engine knows three layers of its own, "Default" (0),
// "NoRays" (2, colliders that rays pass through by default) and "UI" (4); every other
// name and the matrix come from the project settings file (ProjectSettings), read at
// start-up. Until then only the engine's three exist and every pair meets.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kAll = -1;
    // Fixed slots of the engine's own layers; a project's table keeps them there.
    static constexpr int kDefault = 0, kNoRays = 2, kUi = 4;

    static int fromName(std::string_view name);  // -1 when unknown
    static std::string name(int layer);          // "" when unused
    static int mask(std::string_view name);      // 0 when unknown

    // For each layer, the mask of the layers it meets (symmetric: bit b of a's mask is bit
    // a of b's); what a new physics world starts from.
    static uint32_t meets(int layer);
    // Replaces the table (names by index, "" for a free slot) and the matrix; checked by
    // the caller, which names the file and entry of a fault.
    static void configure(const std::array<std::string, kCount>& names,
                          const std::array<uint32_t, kCount>& meets);
    // Back to the engine's three layers, every pair meeting.
    static void reset();
};

}  // namespace plat
