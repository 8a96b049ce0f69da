#pragma once
#include <array>

#include "platform/ui/Graphic.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/Sprite.h"

namespace plat {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct FieldTraits<ImageType> : NamedEnumTraits<ImageType, 2> {
    static constexpr std::array<std::string_view, 2> names{"simple", "filled"};
};
template <>
struct FieldTraits<FillMethod> : NamedEnumTraits<FillMethod, 3> {
    static constexpr std::array<std::string_view, 3> names{"horizontal", "vertical", "radial"};
};

// A sprite tinted with a colour, stretched over the rectangle. A filled image shows only
// the fraction fillAmount of it: horizontal from the left (fillOrigin 1: from the right),
// vertical from the bottom (1: from the top), radial clockwise from the top (counter-clockwise
// when fillClockwise is false). fillAmount keeps what was set; it is drawn clamped to 0…1.
class Image : public Graphic {
public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;         // 0 or 1, as above
    bool fillClockwise = true;  // radial only
    float fillAmount = 1;       // fraction shown when filled; drawn clamped to [0, 1]

    Image() : Graphic(Kind::Image) {}
    // The fraction drawn: fillAmount clamped to [0, 1] (NaN draws nothing); 1 when simple.
    float drawnFill() const;
    static void reflect(Reflector<Image>& r);
};

}  // namespace plat
