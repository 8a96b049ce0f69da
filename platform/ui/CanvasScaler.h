#pragma once
#include <array>
#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/ui/NamedEnum.h"

namespace plat {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ExpandFromReference, ShorterSide };

template <>
struct FieldTraits<ScaleMode> : NamedEnumTraits<ScaleMode, 4> {
    static constexpr std::array<std::string_view, 4> names{"constant", "screen", "expand", "shorter"};
};

// How many screen pixels one canvas unit of an overlay canvas covers. Scaling with the
// screen size keeps the reference resolution's layout: matching the width (0, the default)
// makes the canvas referenceResolution.x units wide on every screen; matching the height
// (1) makes it referenceResolution.y units high; values between blend the two in log space.
// Expanding scales by the side that is shorter relative to the reference, so the whole
// reference rectangle is always on screen and the canvas grows along the other side: a
// portrait layout keeps its size on a phone and gains room at the sides in landscape. At
// the reference's own aspect ratio every mode gives the same canvas.
// Scaling by the shorter side gives the screen's shorter side as many units as the
// reference's shorter side, whichever way the screen is turned: on a screen turned like the
// reference it is width (or height) matching, and a thumb-sized control stays thumb-sized
// when a portrait reference meets a landscape screen instead of growing with its width.
class CanvasScaler : public Behaviour {
public:
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{750, 1334};  // canvas units [Limit: > 0]
    float widthWeight = 0;              // [0..1] 0 width, 1 height
    float scaleFactor = 1;                     // pixels per unit, ConstantPixelSize [Limit: > 0]

    // Pixels per canvas unit on a screen of w × h pixels.
    float scaleFor(int screenWidth, int screenHeight) const;
    static void reflect(Reflector<CanvasScaler>& r);
};

}  // namespace plat
