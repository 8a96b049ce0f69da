/*
 * Turns a screen size into pixels per canvas unit according to the scale mode. Unusable sizes or
 * factors fall back to 1, which keeps the divisions and logarithms below away from zero and
 * negative input.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflector.h"

namespace plat {

static const bool registered = registerComponent<CanvasScaler>("CanvasScaler");

float CanvasScaler::scaleFor(int screenWidth, int screenHeight) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    if (scaleMode == ScaleMode::ExpandFromReference) {
        // The smaller ratio wins: 1500 x 1334 against 750 x 1334 gives min(2, 1) = 1, so the
        // canvas is 1500 units wide.
        return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
    }
    if (scaleMode == ScaleMode::ShorterSide) {
        return float(std::min(screenWidth, screenHeight)) / std::min(referenceResolution.x, referenceResolution.y);
    }
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    // For that same screen the logs are 1 and 0; a weight of 0.5 gives 2^0.5, about 1.41.
    const float match = std::clamp(widthWeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::reflect(Reflector<CanvasScaler>& r) {
    r.field("scaleMode", &CanvasScaler::scaleMode)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("widthWeight", &CanvasScaler::widthWeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace plat
