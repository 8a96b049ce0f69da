#pragma once
#include <array>

#include "platform/ui/NamedEnum.h"

namespace plat {

// The easing curves a tween can follow (tweeny's curves).
enum class Ease {
    OutQuad,    // the default: fast start, gentle stop
    OutBounce,  // reaches the end early and bounces back to it, never past it
    Linear,
};

template <>
struct FieldTraits<Ease> : NamedEnumTraits<Ease, 3> {
    static constexpr std::array<std::string_view, 3> names{"outQuad", "outBounce", "linear"};
};

// The eased progress of a tween at `t` (fraction of its duration, clamped to [0, 1]);
// 0 at 0 and 1 at 1 for every curve.
float easeAt(Ease e, float t);

}  // namespace plat
