#pragma once
#include <string>
#include <string_view>

namespace plat {

// The fixed table of layer names; a layer is an index 0..31, a mask has bit (1 << layer).
class Layers {
public:
    static constexpr int kCount = 32;
    static int fromName(std::string_view name);  // -1 when unknown
    static std::string name(int layer);          // "" when unused
    static int mask(std::string_view name);      // 0 when unknown
    static constexpr int kAll = -1;
};

}  // namespace plat
