/*
 * Makes the textures that sprites are drawn with, and owns them until destruction. init() computes
 * the built-in shapes and the particle spot texel by texel, turning a distance to the shape's edge
 * into alpha, and uploads each one. texture() then picks a built-in by its enum value, or looks a
 * file up by name in a cache, decoding and uploading it on the first request. Failed loads are
 * cached too, as 0.
 */
#include "platform/render/SpriteTextures.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/scene/Assets.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

// Signed distance (texels, negative inside) to a rounded box of half size h and radius r.
float roundedBoxDistance(float px, float py, float h, float r) {
    // With h 64 and r 32, the edge point (64, 0) gives q = (32, -32) and distance 32 + 0 - 32 = 0,
    // while the square's corner (64, 64) gives about 45.3 - 32 = 13.3, outside.
    const float qx = std::abs(px) - (h - r), qy = std::abs(py) - (h - r);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

float coverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

}  // namespace

float SpriteTextures::shapeAlpha(Sprite::Shape shape, int x, int y, int size) {
    const float h = size * 0.5f;
    const float px = x + 0.5f - h, py = y + 0.5f - h;
    const float radial = std::hypot(px, py);
    switch (shape) {
        case Sprite::Shape::Rounded: return coverage(roundedBoxDistance(px, py, h, size * kRoundedCorner));
        // The radius stops one texel short of the border, so the soft edge reaches zero inside the
        // image: at size 128 it is 63 and alpha ends at 63.5.
        case Sprite::Shape::Circle: return coverage(radial - (h - 1));
        case Sprite::Shape::Ring: {
            // A ring a sixth of the diameter thick.
            const float thickness = size / 6.f;
            // The smaller of "inside the outer circle" and "outside the inner one": at size 128
            // the radii are 63 and about 41.7.
            return std::min(coverage(radial - (h - 1)), coverage((h - 1 - thickness) - radial));
        }
        case Sprite::Shape::Solid:
        case Sprite::Shape::File: return 1;
    }
    return 1;
}

unsigned SpriteTextures::upload(const unsigned char* rgba, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mip levels, so the texture would be incomplete without
    // them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

bool SpriteTextures::init() {
    const int n = kShapeSize;
    std::vector<unsigned char> rgba(size_t(n) * n * 4);
    // This order must match the enum's numeric values, because texture() indexes builtIn_ with
    // them and solid() reads entry 0.
    const Sprite::Shape shapes[4] = {Sprite::Shape::Solid, Sprite::Shape::Rounded, Sprite::Shape::Circle,
                                     Sprite::Shape::Ring};
    for (int s = 0; s < 4; ++s) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                unsigned char* p = &rgba[(size_t(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<unsigned char>(std::lround(shapeAlpha(shapes[s], x, y, n) * 255));
            }
        }
        builtIn_[s] = upload(rgba.data(), n, n);
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot(x + 0.5f - n * 0.5f, y + 0.5f - n * 0.5f) / (n * 0.5f);
            // r passes 1 towards the image's corners; the clamp makes them transparent and keeps
            // the square root below from a negative input. Halfway out, a is 0.5 and the stored
            // alpha is 180.
            const float a = std::clamp(1 - r, 0.f, 1.f);
            unsigned char* p = &rgba[(size_t(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(std::sqrt(a) * 255));
        }
    }
    spot_ = upload(rgba.data(), n, n);
    return true;
}

SpriteTextures::~SpriteTextures() {
    for (unsigned t : builtIn_) {
        if (t) glDeleteTextures(1, &t);
    }
    if (spot_) glDeleteTextures(1, &spot_);
    for (auto& [name, t] : files_) {
        if (t) glDeleteTextures(1, &t);
    }
}

unsigned SpriteTextures::texture(const Sprite& sprite) {
    if (sprite.shape != Sprite::Shape::File) return builtIn_[static_cast<int>(sprite.shape)];
    auto it = files_.find(sprite.file);
    if (it == files_.end()) {
        unsigned t = 0;
        const std::string path = Assets::resolve(sprite.file);
        int w = 0, h = 0, channels = 0;
        // PNG rows run top to bottom; UVs have v up, so flip on load.
        stbi_set_flip_vertically_on_load(1);
        // The final 4 makes the decoder return four channels whatever the file holds, as upload()
        // expects.
        unsigned char* pixels = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 4);
        // The flip flag is global to stb_image, so it is put back for other users of the library.
        stbi_set_flip_vertically_on_load(0);
        if (pixels) {
            t = upload(pixels, w, h);
            stbi_image_free(pixels);
        } else {
            Log::error("render: sprite " + sprite.file + " cannot be read (" +
                       (path.empty() ? std::string("not under assets/") : std::string(stbi_failure_reason())) +
                       "); it is drawn as a solid rectangle. Put an RGBA PNG at assets/" + sprite.file + ".");
        }
        it = files_.emplace(sprite.file, t).first;
    }
    // The fallback is chosen here and not stored in files_, so the destructor does not delete the
    // solid texture through a file's entry.
    return it->second ? it->second : solid();
}

}  // namespace plat
