#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Gl.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace plat {
namespace {

using V = QuadBatch::Vertex;

V vertex(const glm::mat3& toCanvas, glm::vec2 own, glm::vec2 uv, const glm::vec4& colour) {
    const glm::vec3 p = toCanvas * glm::vec3(own, 1);
    return {glm::vec3(p.x, p.y, 0), uv, colour};
}

// The point where a ray from the centre of the square [-1, 1]² leaves it, `turns` of a full
// circle clockwise from straight up.
glm::vec2 squareEdge(float turns) {
    const float a = turns * 2 * std::numbers::pi_v<float>;
    const glm::vec2 d(std::sin(a), std::cos(a));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

bool UiPainter::init() {
    if (!sprites_.init()) return false;
    if (font_.load()) {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        // White glyphs whose coverage is the alpha, so the text colour tints them. Where GL
        // has swizzles the atlas keeps one byte a texel (1.4 MB with its mips instead of 5.6);
        // WebGL has none, so there it is spelt out per texel.
        const std::vector<uint8_t>& coverage = font_.bitmap();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if constexpr (gl::kHasSwizzle) {
#ifdef GL_TEXTURE_SWIZZLE_RGBA
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                         coverage.data());
            const GLint whiteWithCoverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, whiteWithCoverage);
#endif
        } else {
            std::vector<uint8_t> rgba(coverage.size() * 4, 255);
            for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba.data());
        }
        glGenerateMipmap(GL_TEXTURE_2D);
        font_.releaseBitmap();
        // Blended between two mip sizes: one size alone keeps a thin stroke drawn a few
        // pixels high lighter or darker by where it falls on the mip grid.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glyphs_.reserve(256);
    return true;
}

UiPainter::~UiPainter() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

void UiPainter::paintCanvas(UiSystem& ui, Canvas& canvas, QuadBatch& batch) {
    ui.walk(canvas, [&](const UiItem& item) { paint(item, batch); });
}

void UiPainter::paint(const UiItem& item, QuadBatch& batch) {
    glm::vec4 colour = item.graphic->color * item.tint;
    colour.w *= item.alpha;
    if (colour.w <= 0) return;
    if (item.graphic->kind() == Graphic::Kind::Image) {
        paintImage(static_cast<const Image&>(*item.graphic), item, colour, batch);
    } else {
        paintText(static_cast<const Text&>(*item.graphic), item, colour, batch);
    }
}

void UiPainter::paintImage(const Image& image, const UiItem& item, const glm::vec4& colour, QuadBatch& batch) {
    const float fill = image.drawnFill();
    if (!(fill > 0)) return;
    const unsigned tex = sprites_.texture(image.sprite);
    const glm::mat3& m = item.placement.toCanvas;
    const UiBox& r = item.placement.rect;
    const glm::vec2 size = r.size();
    // Own-space point of a uv in the rectangle.
    auto at = [&](glm::vec2 uv) { return vertex(m, r.min + uv * size, uv, colour); };

    if (image.type != ImageType::Filled || image.fillMethod != FillMethod::Radial360) {
        glm::vec2 lo(0), hi(1);  // the part shown, as fractions of the rectangle
        if (image.type == ImageType::Filled) {
            const int axis = image.fillMethod == FillMethod::Horizontal ? 0 : 1;
            if (image.fillOrigin == 1) lo[axis] = 1 - fill;
            else hi[axis] = fill;
        }
        if (image.sprite.shape != Sprite::Shape::Rounded) {
            batch.quad(tex, at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y}));
            return;
        }
        // A rounded rectangle keeps round corners at any size: nine slices, the corners a
        // fixed share of the shorter side, only the middle stretched.
        const float corner = std::min(std::abs(size.x), std::abs(size.y)) * SpriteTextures::kRoundedCorner;
        float edges[2][4], uvs[2][4];
        for (int a = 0; a < 2; ++a) {
            const float share = size[a] != 0 ? std::min(corner / std::abs(size[a]), 0.5f) : 0.5f;
            const float e[4] = {0, share, 1 - share, 1};
            const float u[4] = {0, SpriteTextures::kRoundedCorner, 1 - SpriteTextures::kRoundedCorner, 1};
            for (int i = 0; i < 4; ++i) edges[a][i] = e[i], uvs[a][i] = u[i];
        }
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // This slice's fractions of the rectangle, cut to the part shown.
                const glm::vec2 from(edges[0][col], edges[1][row]), to(edges[0][col + 1], edges[1][row + 1]);
                const glm::vec2 a = glm::max(from, lo), b = glm::min(to, hi);
                if (a.x >= b.x || a.y >= b.y) continue;
                auto uvOf = [&](glm::vec2 f) {
                    glm::vec2 uv;
                    for (int k = 0; k < 2; ++k) {
                        const int i = k == 0 ? col : row;
                        const float span = edges[k][i + 1] - edges[k][i];
                        const float t = span > 0 ? (f[k] - edges[k][i]) / span : 0;
                        uv[k] = uvs[k][i] + t * (uvs[k][i + 1] - uvs[k][i]);
                    }
                    return uv;
                };
                auto v = [&](glm::vec2 f) { return vertex(m, r.min + f * size, uvOf(f), colour); };
                batch.quad(tex, v(a), v({b.x, a.y}), v(b), v({a.x, b.y}));
            }
        }
        return;
    }
    // Radial: a fan from the centre through the square's corners up to the fill angle.
    const float mirror = image.fillClockwise ? 1.f : -1.f;
    auto edge = [&](float turns) {
        glm::vec2 s = squareEdge(turns);
        s.x *= mirror;
        return at(s * 0.5f + 0.5f);
    };
    const V centre = at(glm::vec2(0.5f));
    float from = 0;
    V previous = edge(0);
    for (const float corner : {0.125f, 0.375f, 0.625f, 0.875f, 1.f}) {
        const float to = std::min(corner, fill);
        if (to <= from) break;
        const V next = edge(to);
        batch.triangle(tex, centre, previous, next);
        previous = next;
        from = to;
    }
}

void UiPainter::paintText(const Text& text, const UiItem& item, const glm::vec4& colour, QuadBatch& batch) {
    if (!fontTexture_) return;
    font_.layout(text.text, text.fontSize, text.alignment, item.placement.rect, glyphs_);
    const glm::mat3& m = item.placement.toCanvas;
    for (const FontAtlas::GlyphQuad& g : glyphs_) {
        batch.quad(fontTexture_, vertex(m, g.min, g.uvAtMin, colour),
                   vertex(m, {g.max.x, g.min.y}, {g.uvAtMax.x, g.uvAtMin.y}, colour),
                   vertex(m, g.max, g.uvAtMax, colour),
                   vertex(m, {g.min.x, g.max.y}, {g.uvAtMin.x, g.uvAtMax.y}, colour));
    }
}

}  // namespace plat
