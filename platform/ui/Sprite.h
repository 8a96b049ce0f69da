#pragma once
#include <string>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace plat {

// What an Image draws: one of the shapes drawn in code, or a PNG file under assets/sprites/.
// Written in data as its name: "solid", "rounded", "circle", "ring" or "sprites/NAME.png".
struct Sprite {
    enum class Shape { Solid, Rounded, Circle, Ring, File };
    Shape shape = Shape::Solid;
    std::string file;  // asset-relative PNG path when shape is File

    static Sprite solid() { return {}; }
    static Sprite rounded() { return {Shape::Rounded, {}}; }
    static Sprite circle() { return {Shape::Circle, {}}; }
    static Sprite ring() { return {Shape::Ring, {}}; }
    // False for names that are neither a built-in shape nor a .png path under sprites/.
    static bool fromName(std::string_view name, Sprite& out);
    std::string name() const;
    bool operator==(const Sprite&) const = default;
};

template <>
struct FieldTraits<Sprite> {
    static constexpr FieldKind kind = FieldKind::String;
    static Value get(const Sprite& s) { return s.name(); }
    static bool set(Sprite& s, const Value& v) {
        return v.is<std::string>() && Sprite::fromName(v.as<std::string>(), s);
    }
    static void copy(Sprite& d, const Sprite& s, const Remap&) { d = s; }
};

}  // namespace plat
