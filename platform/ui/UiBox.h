#pragma once
#include <glm/vec2.hpp>

namespace plat {

// An axis-aligned rectangle in canvas units: min is the lower-left corner (y up).
struct UiBox {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

}  // namespace plat
