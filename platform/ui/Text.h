#pragma once
#include <array>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/NamedEnum.h"

namespace plat {

// Where the lines sit in the rectangle: row (upper, middle, lower) and column.
enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                           MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct FieldTraits<TextAlignment> : NamedEnumTraits<TextAlignment, 9> {
    static constexpr std::array<std::string_view, 9> names{
        "upper-left", "upper-center", "upper-right", "middle-left", "middle-center",
        "middle-right", "lower-left", "lower-center", "lower-right"};
};

// A string drawn in DejaVu Sans inside the rectangle; '\n' starts a new line, nothing wraps
// (overflowing text is drawn past the rectangle). Text takes no pointer events by default,
// so a label never hides the button under it.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32;  // canvas units from one line to the next [Limit: > 0]
    TextAlignment alignment = TextAlignment::MiddleCenter;

    Text() : Graphic(Kind::Text) { takesPointer = false; }
    static void reflect(Reflector<Text>& r);
};

}  // namespace plat
