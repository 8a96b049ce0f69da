/*
 * Translates between a sprite and the name it is stored under, in both directions, so a name that
 * was accepted comes back unchanged.
 */
#include "platform/ui/Sprite.h"

namespace plat {

bool Sprite::fromName(std::string_view name, Sprite& out) {
    struct Named { std::string_view name; Shape shape; };
    static constexpr Named builtins[] = {{"solid", Shape::Solid}, {"rounded", Shape::Rounded},
                                         {"circle", Shape::Circle}, {"ring", Shape::Ring}};
    for (const Named& n : builtins) {
        // Built-in names are matched whole and first; `out` is written only on success, so a
        // refused name leaves the old sprite in place.
        if (n.name == name) {
            out = {n.shape, {}};
            return true;
        }
    }
    const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
    // The prefix must open the name, and ".." is refused anywhere in it, so the path cannot step
    // up out of the folder.
    const bool underSprites = name.rfind("sprites/", 0) == 0 && name.find("..") == std::string_view::npos;
    if (!png || !underSprites) return false;
    out = {Shape::File, std::string(name)};
    return true;
}

std::string Sprite::name() const {
    switch (shape) {
        case Shape::Solid: return "solid";
        case Shape::Rounded: return "rounded";
        case Shape::Circle: return "circle";
        case Shape::Ring: return "ring";
        case Shape::File: return file;
    }
    return "solid";
}

}  // namespace plat
