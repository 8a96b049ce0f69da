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
class FontAtlas {
public:
    static constexpr int kWidth = 1024, kHeight = 1024;
    static constexpr float kBakePixels = 64;  // glyphs are baked at this size and scaled
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // One glyph in canvas units (y up) and its corners in the atlas (uvAtMin at `min`).
    struct GlyphQuad {
        glm::vec2 min, max;
        glm::vec2 uvAtMin, uvAtMax;
    };

    // False (logged with the path and the package to install) when the font is unusable.
    bool load(const std::string& ttfPath = kDefaultPath);
    bool loaded() const { return loaded_; }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }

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
