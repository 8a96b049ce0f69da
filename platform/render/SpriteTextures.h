#pragma once
#include <map>
#include <string>

#include "platform/ui/Sprite.h"

namespace plat {

// GL textures of the UI's sprites: the built-in shapes drawn in code once (white with an
// anti-aliased alpha edge, tinted by the image colour) and PNG files under assets/sprites/,
// loaded on first use. A file that cannot be read is logged once and draws as solid.
class SpriteTextures {
public:
    static constexpr int kShapeSize = 128;  // texels per edge of a built-in shape
    // The rounded shape's corner: this share of the texture's edge, and of a drawn image's
    // shorter side (the painter slices it so corners stay round).
    static constexpr float kRoundedCorner = 0.25f;

    bool init();  // needs a current GL context
    ~SpriteTextures();

    unsigned texture(const Sprite& sprite);
    unsigned solid() const { return builtIn_[0]; }
    // A soft round spot for particles.
    unsigned spot() const { return spot_; }

    // Alpha of a built-in shape at texel centre (x, y) of a size × size image, in [0, 1].
    static float shapeAlpha(Sprite::Shape shape, int x, int y, int size);

private:
    static unsigned upload(const unsigned char* rgba, int w, int h);
    unsigned builtIn_[4] = {0, 0, 0, 0};  // solid, rounded, circle, ring
    unsigned spot_ = 0;
    std::map<std::string, unsigned> files_;  // 0: failed, drawn solid
};

}  // namespace plat
