#include "platform/tween/Ease.h"

#include <algorithm>
#include <cstdint>  // tweeny's headers use the fixed-width types without including it

#include <tweeny/easing.h>

namespace plat {

float easeAt(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Ease::OutQuad: return tweeny::easing::quadraticOut.run(t, 0.f, 1.f);
        case Ease::OutBounce: return tweeny::easing::bounceOut.run(t, 0.f, 1.f);
        case Ease::Linear: return tweeny::easing::linear.run(t, 0.f, 1.f);
    }
    return t;
}

}  // namespace plat
