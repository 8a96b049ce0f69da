#pragma once
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/ui/UiBox.h"

namespace plat {

// DejaVu Sans baked once with stb_truetype into a single-channel atlas (printable ASCII;
// other characters draw as '?'), and the layout of Text strings into glyph quads.
//
// Each glyph's quad reaches kMargin atlas pixels past its ink on every side (empty atlas,
// kept clear by the packing). Drawn small, a quad cut tight to the ink of a thin stroke can
// be narrower than a screen pixel and miss every pixel centre, and the letter vanishes. The
// mipmaps spread a glyph's ink up to about a screen pixel past its edge; the margin covers
// that for text of 5 screen pixels and larger, so every pixel the ink reaches is drawn.
class FontAtlas {
public:
    static constexpr int kWidth = 1024, kHeight = 1024;
    static constexpr float kBakePixels = 64;  // glyphs are baked at this size and scaled
    static constexpr int kMargin = 12;        // atlas pixels around each glyph's ink
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // One glyph in canvas units (y up): the quad to draw, its corners in the atlas (uvAtMin
    // at `min`), and the box its ink covers inside the quad.
    struct GlyphQuad {
        glm::vec2 min, max;
        glm::vec2 uvAtMin, uvAtMax;
        glm::vec2 inkMin, inkMax;
    };

    // False (logged with the path and the package to install) when the font is unusable.
    bool load(const std::string& ttfPath = kDefaultPath);
    bool loaded() const { return loaded_; }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }
    // Frees the coverage (1 MB) once a texture holds it; layout needs only the glyph boxes.
    void releaseBitmap() { std::vector<uint8_t>().swap(bitmap_); }

    float lineHeight(float fontSize) const;
    float lineWidth(std::string_view line, float fontSize) const;
    // Glyph quads of `text` placed in `box` by `alignment`; `out` is cleared first.
    void layout(std::string_view text, float fontSize, TextAlignment alignment, const UiBox& box,
                std::vector<GlyphQuad>& out) const;

private:
    struct Baked {
        uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    static constexpr int kFirst = 32, kCount = 95;
    int glyphIndex(std::string_view text, size_t& i) const;

    std::array<Baked, kCount> chars_{};
    std::vector<uint8_t> bitmap_;
    float ascent_ = 0, lineHeight_ = 0;  // baked pixels
    bool loaded_ = false;
};

}  // namespace plat
