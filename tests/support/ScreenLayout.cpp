/*
 * Measures what a world's overlay canvases draw and reports layout faults as lines of text. The
 * constructor does the measuring: it walks the canvases in draw order and records boxes in screen
 * pixels, giving a text its worst contrast against the images drawn before it and the ink of its
 * glyphs. The check methods only read those records, so a layout is a snapshot and a changed world
 * needs a new one. Boxes keep raw object pointers that overlaps() follows, so the objects must
 * still exist then. The font atlas and its ink table are built once and shared by all layouts.
 */
#include "support/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/SpriteTextures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace test {

namespace {

constexpr float kSlack = 0.5f;  // pixels: boxes that only touch, or rounding at an edge

struct Area {
    // Starts inside out, so the first point added becomes both corners and an area without points
    // reads as empty.
    glm::vec2 min{1e9f}, max{-1e9f};
    void add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x > max.x; }
};

// An image drawn before a text: where it is on screen and what it would blend in.
struct Backdrop {
    glm::vec2 min, max;
    glm::vec4 colour;  // straight alpha, channels clamped
    const plat::Image* image;
};

const plat::FontAtlas& font() {
    static plat::FontAtlas atlas;
    // The static flag makes load() run once. A failure is not retried; problems() reports it
    // through loaded().
    static const bool loaded = atlas.load();
    (void)loaded;
    return atlas;
}

// Prepends names while climbing to the root, giving for example "/Canvas/Menu/Play". Null gives an
// empty string.
std::string pathOf(const plat::SceneObject* o) {
    std::string p;
    for (; o; o = o->parent()) p = "/" + o->name + p;
    return p;
}

// Strict: an object is not its own ancestor, and a null `of` has none.
bool isAncestor(const plat::SceneObject* a, const plat::SceneObject* of) {
    for (const plat::SceneObject* o = of ? of->parent() : nullptr; o; o = o->parent()) {
        if (o == a) return true;
    }
    return false;
}

// The third coordinate of 1 lets the matrix's translation apply. For an overlay canvas the world x
// and y are taken as screen pixels.
glm::vec2 toScreen(const plat::Canvas& canvas, const glm::mat3& toCanvas, glm::vec2 p) {
    return glm::vec2(canvas.canvasToWorld(glm::vec2(toCanvas * glm::vec3(p, 1))));
}

// Takes all four corners because a rotated rectangle's extremes may lie at any of them; the result
// is the upright box around it.
Area screenArea(const plat::Canvas& canvas, const glm::mat3& m, glm::vec2 lo, glm::vec2 hi) {
    Area a;
    for (glm::vec2 c : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) a.add(toScreen(canvas, m, c));
    return a;
}

// Sums of the atlas's coverage (0…1) over [0, x) × [0, y), for the ink under any box.
class InkSums {
public:
    // The extra row and column stay zero, so a box touching the atlas's left or top edge needs no
    // special case. With no font the whole table stays zero and every sum is 0.
    explicit InkSums(const plat::FontAtlas& atlas) : sums_(size_t(kW + 1) * (kH + 1), 0) {
        if (!atlas.loaded()) return;
        for (int y = 0; y < kH; ++y) {
            double row = 0;
            for (int x = 0; x < kW; ++x) {
                row += atlas.bitmap()[size_t(y) * kW + x] / 255.0;
                // The sum of the rows above up to this column, plus this row so far. Rows must be
                // filled in increasing y.
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }
    // Atlas pixels x0…x1, y0…y1 (fractions round outwards, at least one pixel).
    double sum(float x0, float y0, float x1, float y1) const {
        // The ends may come in either order, since a quad can be flipped against the atlas.
        // Stopping at the last texel leaves room for the one that c and d add: x from 2.3 to 4.1
        // gives a = 2 and c = 5, columns 2 to 4.
        const int a = std::clamp(int(std::floor(std::min(x0, x1))), 0, kW - 1),
                  b = std::clamp(int(std::floor(std::min(y0, y1))), 0, kH - 1);
        const int c = std::clamp(int(std::ceil(std::max(x0, x1))), a + 1, kW),
                  d = std::clamp(int(std::ceil(std::max(y0, y1))), b + 1, kH);
        // Taking away the parts left of and above the box removes their shared corner twice, so it
        // is added back once.
        return get(c, d) - get(a, d) - get(c, b) + get(a, b);
    }
    double mean(float x0, float y0, float x1, float y1) const {
        // Sizes are at least 1, so an empty footprint cannot divide by zero.
        const float w = std::max(1.f, std::ceil(std::abs(x1 - x0))), h = std::max(1.f, std::ceil(std::abs(y1 - y0)));
        return sum(x0, y0, x1, y1) / (w * h);
    }

private:
    static constexpr int kW = plat::FontAtlas::kWidth, kH = plat::FontAtlas::kHeight;
    double& at(int x, int y) { return sums_[size_t(y) * (kW + 1) + x]; }
    double get(int x, int y) const { return sums_[size_t(y) * (kW + 1) + x]; }
    std::vector<double> sums_;
};

const InkSums& inkSums() {
    static const InkSums sums(font());
    return sums;
}

// How much of one glyph's ink the rasteriser draws at its place on screen.
ScreenLayout::Box::Glyph rasterised(char c, const plat::Canvas& canvas, const glm::mat3& m,
                                    const plat::FontAtlas::GlyphQuad& q) {
    const glm::vec2 atlasSize(plat::FontAtlas::kWidth, plat::FontAtlas::kHeight);
    const glm::vec2 uvA = q.uvAtMin * atlasSize, uvB = q.uvAtMax * atlasSize;  // atlas pixels
    const glm::vec2 sA = toScreen(canvas, m, q.min), sB = toScreen(canvas, m, q.max);
    // Signed on purpose: an axis that runs the other way in the atlas gives a negative scale, and
    // atlasAt still lands on the right texel. Two opposite corners fix the mapping, which holds
    // for quads lying along the screen's axes.
    const glm::vec2 texelsPerPixel = (uvB - uvA) / (sB - sA);
    auto atlasAt = [&](glm::vec2 s) { return uvA + (s - sA) * texelsPerPixel; };
    const glm::vec2 inkA = toScreen(canvas, m, q.inkMin), inkB = toScreen(canvas, m, q.inkMax);
    const glm::vec2 ia = atlasAt(inkA), ib = atlasAt(inkB);
    // Turns ink counted in texels into screen pixels. At 2 texels per pixel on both axes a texel
    // covers a quarter of a pixel, so 400 fully inked texels count as 100 pixels.
    const float pixelsPerTexel = 1.f / std::abs(texelsPerPixel.x * texelsPerPixel.y);
    ScreenLayout::Box::Glyph g{c, float(inkSums().sum(ia.x, ia.y, ib.x, ib.y) * pixelsPerTexel), 0};
    const glm::vec2 lo = glm::min(sA, sB), hi = glm::max(sA, sB);
    double drawn = 0;
    // Steps through pixel centres. A quad from 3.7 to 4.4 tries 3.5, which is skipped, and stops
    // before 4.5, so nothing is drawn.
    for (float y = std::floor(lo.y) + 0.5f; y < hi.y; ++y) {
        if (y < lo.y) continue;
        for (float x = std::floor(lo.x) + 0.5f; x < hi.x; ++x) {
            if (x < lo.x) continue;
            // The pixel's footprint reaches half a pixel either side of its centre.
            const glm::vec2 a = atlasAt({x - 0.5f, y - 0.5f}), b = atlasAt({x + 0.5f, y + 0.5f});
            drawn += inkSums().mean(a.x, a.y, b.x, b.y);
        }
    }
    g.drawn = float(drawn);
    return g;
}

glm::vec4 drawnColour(const plat::UiItem& item) {
    // Colour times tint is clamped before the item's alpha is applied, so an alpha above 1 cannot
    // cancel out part of the fade.
    glm::vec4 c = glm::clamp(item.graphic->color * item.tint, glm::vec4(0), glm::vec4(1));
    c.w *= item.alpha;
    return c;
}

// Whether the image's shape is under every point of the box (its rectangle on screen; the
// rounded corners and the circle as drawn).
bool coversAll(const Backdrop& b, glm::vec2 lo, glm::vec2 hi) {
    if (lo.x < b.min.x || lo.y < b.min.y || hi.x > b.max.x || hi.y > b.max.y) return false;
    const plat::Image& image = *b.image;
    // A partly filled image never counts as covering, wherever the glyphs stand; backgrounds()
    // then keeps the colours both with and without it.
    if (image.type == plat::ImageType::Filled && image.drawnFill() < 0.999f) return false;
    const glm::vec2 size = b.max - b.min;
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    switch (image.sprite.shape) {
        case plat::Sprite::Shape::Solid:
            return true;
        case plat::Sprite::Shape::Rounded: {
            const float r = std::min(size.x, size.y) * plat::SpriteTextures::kRoundedCorner;
            for (glm::vec2 p : corners) {
                // The nearest point of the rectangle inset by r. With r = 10 and the image
                // starting at (0, 0), the point (2, 2) goes to (10, 10), about 11.3 away, so it
                // lies outside the rounded corner. The shape is convex, so testing the box's four
                // corners is enough.
                const glm::vec2 inner = glm::clamp(p, b.min + r, b.max - r);
                if (glm::length(p - inner) > r) return false;
            }
            return true;
        }
        case plat::Sprite::Shape::Circle: {
            const glm::vec2 centre = (b.min + b.max) * 0.5f, half = size * 0.5f;
            for (glm::vec2 p : corners) {
                // Dividing by the half sizes turns the ellipse of a stretched circle into a unit
                // circle.
                const glm::vec2 d = (p - centre) / half;
                if (glm::dot(d, d) > 1) return false;
            }
            return true;
        }
        case plat::Sprite::Shape::Ring:  // open in the middle
        case plat::Sprite::Shape::File:  // its own alpha
            return false;
    }
    return false;
}

glm::vec3 over(glm::vec3 under, glm::vec4 top) { return glm::mix(under, glm::vec3(top), top.w); }

// The backgrounds a text's glyphs may stand on: the scene (black or white) under every
// image drawn before it that reaches under the glyphs.
std::vector<glm::vec3> backgrounds(const std::vector<Backdrop>& drawn, glm::vec2 lo, glm::vec2 hi) {
    std::vector<glm::vec3> out{glm::vec3(0), glm::vec3(1)};
    for (const Backdrop& b : drawn) {
        // Images that only touch the glyph box at an edge change nothing.
        if (b.max.x <= lo.x || b.min.x >= hi.x || b.max.y <= lo.y || b.min.y >= hi.y) continue;
        const bool all = coversAll(b, lo, hi);
        // Fixed before the loop because push_back lengthens the list, and new entries must not be
        // blended with the same image again. Half-transparent red under part of the glyphs turns
        // {black, white} into those two plus (0.5, 0, 0) and (1, 0.5, 0.5).
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
            if (all) out[i] = over(out[i], b.colour);
            else out.push_back(over(out[i], b.colour));
        }
        // Equal colours need no second look; this keeps the list short.
        std::sort(out.begin(), out.end(), [](glm::vec3 a, glm::vec3 c) {
            return std::tie(a.x, a.y, a.z) < std::tie(c.x, c.y, c.z);
        });
        // unique() compares neighbours only, hence the sort first. Without this step the list
        // would double with each partly covering image.
        out.erase(std::unique(out.begin(), out.end(),
                              [](glm::vec3 a, glm::vec3 c) { return glm::length(a - c) < 1e-3f; }),
                  out.end());
    }
    return out;
}

// Expects channels in 0 to 1; 0.5 becomes 127.5, which rounds to 128 and prints as 80.
std::string rgb(glm::vec3 c) {
    char s[32];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", int(std::lround(c.x * 255)), int(std::lround(c.y * 255)),
                  int(std::lround(c.z * 255)));
    return s;
}

std::string where(const ScreenLayout::Box& b) {
    char s[96];
    std::snprintf(s, sizeof s, " [%.0f, %.0f]-[%.0f, %.0f]", b.min.x, b.min.y, b.max.x, b.max.y);
    return b.what + s;
}

}  // namespace

float ScreenLayout::luminance(glm::vec3 c) {
    // Channels are made linear first because the weights below apply to light, not to encoded
    // values. Black gives 0 and white 1.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.x) + 0.7152f * linear(c.y) + 0.0722f * linear(c.z);
}

float ScreenLayout::contrastRatio(glm::vec3 a, glm::vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the arguments' order does not matter. Results run from 1
    // for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

ScreenLayout::ScreenLayout(plat::World& world) {
    screen_ = glm::vec2(world.input().screenWidth(), world.input().screenHeight());
    auto& ui = world.system<plat::UiSystem>();
    std::vector<Backdrop> drawn;
    std::vector<plat::FontAtlas::GlyphQuad> glyphs;
    int layer = 0;
    for (plat::Canvas* canvas : ui.canvasesInDrawOrder()) {
        // Other canvases are not measured; what they show counts as part of the unknown scene
        // behind the overlay.
        if (canvas->renderMode != plat::RenderMode::ScreenSpaceOverlay) continue;
        ui.walk(*canvas, [&](const plat::UiItem& item) {
            const glm::vec4 colour = drawnColour(item);
            // Almost invisible items become neither boxes nor backdrops.
            if (colour.w <= 0.01f) return;
            const plat::SceneObject& object = item.graphic->sceneObject();
            const glm::mat3& m = item.placement.toCanvas;
            const plat::UiBox& own = item.placement.rect;
            if (const auto* image = dynamic_cast<const plat::Image*>(item.graphic)) {
                // Written as a negation so that a NaN fill is dropped too.
                if (!(image->drawnFill() > 0)) return;
                const Area a = screenArea(*canvas, m, own.min, own.max);
                const bool modal = image->takesPointer && item.blocksRaycasts && a.min.x <= kSlack &&
                                   a.min.y <= kSlack && a.max.x >= screen_.x - kSlack && a.max.y >= screen_.y - kSlack;
                // Raised before the image is recorded, so the modal image and everything drawn
                // after it share the new layer. The count carries on from canvas to canvas.
                if (modal) ++layer;
                drawn.push_back({a.min, a.max, colour, image});
                images_.push_back({pathOf(&object), a.min, a.max, &object, false, layer, {}, {}, 21, {}, {}});
                const plat::Button* button = object.component<plat::Button>();
                // Only the enabled button's own graphic makes a box, and a modal image makes none:
                // as a full-screen box it would meet the other boxes of its layer.
                if (button && button->enabled() && button->graphic() == image && !modal) {
                    boxes_.push_back({pathOf(&object), a.min, a.max, &object, false, layer, {}, {}, 21, {}, {}});
                }
                return;
            }
            const auto* text = dynamic_cast<const plat::Text*>(item.graphic);
            if (!text || text->text.find_first_not_of(" \n") == std::string::npos) return;
            font().layout(text->text, text->fontSize, text->alignment, own, glyphs);
            Area g;
            std::vector<Box::Glyph> drawnGlyphs;
            // Pairing characters with quads relies on layout() giving one quad per visible
            // character, in text order. The character serves only to name the glyph in reports.
            size_t next = 0;  // the glyphs' characters, in the order laid out (spaces have no quad)
            for (const auto& q : glyphs) {
                const Area a = screenArea(*canvas, m, q.inkMin, q.inkMax);
                g.add(a.min);
                g.add(a.max);
                next = text->text.find_first_not_of(" \n", next);
                char c = next < text->text.size() ? text->text[next++] : '?';
                // Continuation bytes have the form 10xxxxxx and are skipped with their lead byte:
                // for C3 A9 the loop passes A9, so the next quad gets the next character.
                if (static_cast<unsigned char>(c) >= 0x80) {  // one '?' for a whole UTF-8 character
                    c = '?';
                    while (next < text->text.size() && (static_cast<unsigned char>(text->text[next]) & 0xC0) == 0x80) ++next;
                }
                drawnGlyphs.push_back(rasterised(c, *canvas, m, q));
            }
            if (g.empty()) return;
            const Area rect = screenArea(*canvas, m, own.min, own.max);
            std::string shown = text->text;
            // Keeps a report on one line.
            std::replace(shown.begin(), shown.end(), '\n', '|');
            Box b{"\"" + shown + "\" " + pathOf(&object), g.min, g.max, &object, true, layer, rect.min, rect.max, 21, {}, {}};
            b.glyphs = std::move(drawnGlyphs);
            // Higher than any real ratio, so the first background replaces it; backgrounds()
            // returns at least one.
            b.contrast = 1e9f;
            for (glm::vec3 under : backgrounds(drawn, g.min, g.max)) {
                // A see-through text is judged by the colour it ends up with: white at alpha 0.5
                // on black becomes mid grey, about 5.3:1 instead of 21:1. Texts are not added to
                // `drawn`, so they never serve as background.
                const float r = contrastRatio(over(under, colour), under);
                if (r < b.contrast) {
                    b.contrast = r;
                    b.worstBackground = under;
                }
            }
            boxes_.push_back(b);
        });
    }
}

std::vector<std::string> ScreenLayout::overlaps() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        for (size_t j = i + 1; j < boxes_.size(); ++j) {
            const Box &a = boxes_[i], &b = boxes_[j];
            // A button and a text on the same object belong together, so they are not compared.
            if (a.layer != b.layer || a.object == b.object) continue;
            if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
            const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
            // The shared area must exceed the slack on both axes: spans 0 to 10 and 9.5 to 20
            // share exactly 0.5 and pass.
            if (hi.x - lo.x > kSlack && hi.y - lo.y > kSlack) out.push_back(where(a) + " overlaps " + where(b));
        }
    }
    return out;
}

std::vector<std::string> ScreenLayout::offScreen() const {
    std::vector<std::string> out;
    for (const Box& b : boxes_) {
        if (b.min.x < -kSlack || b.min.y < -kSlack || b.max.x > screen_.x + kSlack || b.max.y > screen_.y + kSlack) {
            char s[48];
            std::snprintf(s, sizeof s, " leaves the %.0fx%.0f screen", screen_.x, screen_.y);
            out.push_back(where(b) + s);
        }
    }
    return out;
}

std::vector<std::string> ScreenLayout::overflowing() const {
    std::vector<std::string> out;
    for (const Box& b : boxes_) {
        if (!b.text) continue;
        // Twice the slack, so glyphs may pass their rectangle by one pixel.
        const glm::vec2 lo = b.ownMin - kSlack * 2.f, hi = b.ownMax + kSlack * 2.f;
        if (b.min.x < lo.x || b.min.y < lo.y || b.max.x > hi.x || b.max.y > hi.y) {
            char s[96];
            std::snprintf(s, sizeof s, " spills out of its rectangle [%.0f, %.0f]-[%.0f, %.0f]", b.ownMin.x, b.ownMin.y,
                          b.ownMax.x, b.ownMax.y);
            out.push_back(where(b) + s);
        }
    }
    return out;
}

std::vector<std::string> ScreenLayout::lowContrast(float minimum) const {
    std::vector<std::string> out;
    for (const Box& b : boxes_) {
        // A ratio equal to the minimum passes. The report rounds, so 4.496 fails against 4.5 yet
        // prints as 4.50.
        if (!b.text || b.contrast >= minimum) continue;
        char s[64];
        std::snprintf(s, sizeof s, " has contrast %.2f:1 on ", b.contrast);
        out.push_back(b.what + s + rgb(b.worstBackground));
    }
    return out;
}

std::vector<std::string> ScreenLayout::lostGlyphs(float keep) const {
    std::vector<std::string> out;
    for (const Box& b : boxes_) {
        std::string lost;
        for (const Box::Glyph& g : b.glyphs) {
            // Glyphs without ink are skipped, which also keeps the percentage below from dividing
            // by zero. With keep at 0.6, a glyph with 20 pixels of ink needs 12; one drawing 11 is
            // listed at 55%.
            if (g.ink <= 0 || g.drawn >= keep * g.ink) continue;
            char s[64];
            std::snprintf(s, sizeof s, "%s'%c' %.0f%%", lost.empty() ? "" : ", ", g.c, 100 * g.drawn / g.ink);
            lost += s;
        }
        if (!lost.empty()) out.push_back(b.what + " draws too little of its glyphs' ink: " + lost);
    }
    return out;
}

std::vector<std::string> ScreenLayout::problems() const {
    std::vector<std::string> out;
    // Without the font no text has a size, and every text check would pass unseen.
    if (!font().loaded()) out.push_back("the font cannot be loaded: no text can be measured (install fonts-dejavu-core)");
    // Contrast and ink use their default limits here. The checks are independent, so one text can
    // appear in several lines.
    for (const std::vector<std::string>& part : {overlaps(), offScreen(), overflowing(), lowContrast(), lostGlyphs()}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace test
