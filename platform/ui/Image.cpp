#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflector.h"

namespace plat {

static const bool registered = registerComponent<Image>("Image");

float Image::drawnFill() const {
    if (type != ImageType::Filled) return 1;
    if (std::isnan(fillAmount)) return 0;
    return std::clamp(fillAmount, 0.f, 1.f);
}

void Image::reflect(Reflector<Image>& r) {
    r.base<Graphic>();
    r.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        // Scene files name a component by "type", so they set the image type by this name.
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount);
}

}  // namespace plat
