/*
 * Bakes a font into a coverage bitmap and places strings as textured quads. load() must succeed
 * before layout() yields anything; it keeps glyph boxes and metrics in baked pixels, which the
 * other methods scale by fontSize / kBakePixels. Measuring and placing both step through text with
 * glyphIndex(), so widths and quads agree on each character. After loading, layout no longer needs
 * the bitmap.
 */
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/services/Log.h"

namespace plat {

bool FontAtlas::load(const std::string& ttfPath) {
    std::ifstream in(ttfPath, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::error("render: cannot read the UI font " + ttfPath +
                   "; install fonts-dejavu-core (scripts/setup). Texts are not drawn.");
        return false;
    }
    bitmap_.assign(size_t(kWidth) * kHeight, 0);
    // Packed with twice the margin between glyphs, and the margin kept clear along the
    // atlas's own edges too (the packing starts kMargin in).
    stbtt_packedchar packed[kCount];
    stbtt_pack_context pack;
    // Offset of row kMargin, column kMargin: 12 * 1024 + 12 = 12300. The stride stays kWidth while
    // the packed area shrinks by the margin.
    const int inset = kMargin * (kWidth + 1);
    bool fits = stbtt_PackBegin(&pack, bitmap_.data() + inset, kWidth - kMargin, kHeight - kMargin, kWidth,
                                2 * kMargin, nullptr);
    if (fits) {
        fits = stbtt_PackFontRange(&pack, data.data(), 0, kBakePixels, kFirst, kCount, packed) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!fits) {
        Log::error("render: the UI font " + ttfPath + " does not fit its atlas; texts are not drawn.");
        bitmap_.clear();
        return false;
    }
    for (int i = 0; i < kCount; ++i) {
        const stbtt_packedchar& b = packed[i];
        // The packer counts from the inset corner, so the margin is added to get true atlas
        // positions.
        chars_[i] = {uint16_t(b.x0 + kMargin), uint16_t(b.y0 + kMargin), uint16_t(b.x1 + kMargin),
                     uint16_t(b.y1 + kMargin), b.xoff, b.yoff, b.xadvance};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    ascent_ = ascent * scale;
    // Descent is normally negative (below the baseline), so subtracting it adds to the height.
    lineHeight_ = (ascent - descent + gap) * scale;
    loaded_ = true;
    return true;
}

// Needs i < text.size() and moves i past one whole character, so loops over it always advance. 'A'
// gives 65 - 32 = 33; a two-byte 'é' gives a single '?', 63 - 32 = 31; a tab also becomes '?'.
int FontAtlas::glyphIndex(std::string_view text, size_t& i) const {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c >= 0x80) {  // a UTF-8 sequence: one '?' for the whole character
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        return '?' - kFirst;
    }
    if (c < kFirst || c >= kFirst + kCount) return '?' - kFirst;
    return c - kFirst;
}

float FontAtlas::lineHeight(float fontSize) const { return lineHeight_ * fontSize / kBakePixels; }

float FontAtlas::lineWidth(std::string_view line, float fontSize) const {
    float w = 0;
    for (size_t i = 0; i < line.size();) w += chars_[glyphIndex(line, i)].xadvance;
    return w * fontSize / kBakePixels;
}

void FontAtlas::layout(std::string_view text, float fontSize, TextAlignment alignment, const UiBox& box,
                       std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!loaded_ || fontSize <= 0 || text.empty()) return;
    const float k = fontSize / kBakePixels;
    int lines = 1;
    // A trailing newline counts as one more, empty line and takes part in the vertical placing.
    for (char c : text) lines += c == '\n';
    const float lh = lineHeight(fontSize);
    const float blockHeight = lines * lh;
    // Alignment values run in rows of three from the top left: 5 is row 1, column 2, the middle
    // right.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    const float top = row == 0 ? box.max.y : row == 1 ? box.center().y + blockHeight / 2 : box.min.y + blockHeight;

    size_t start = 0;
    for (int l = 0; l < lines; ++l) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float w = lineWidth(line, fontSize);
        float x = column == 0 ? box.min.x : column == 1 ? box.center().x - w / 2 : box.max.x - w;
        const float baseline = top - ascent_ * k - l * lh;
        for (size_t i = 0; i < line.size();) {
            const Baked& b = chars_[glyphIndex(line, i)];
            // An empty box gives no quad, but the pen still advances below.
            if (b.x1 > b.x0) {
                GlyphQuad q;
                // yoff runs down from the baseline while canvas y runs up, hence the subtraction.
                // At k = 0.5, yoff -40 and height 40, the ink spans baseline to baseline + 20.
                q.inkMin = {x + b.xoff * k, baseline - (b.yoff + (b.y1 - b.y0)) * k};
                q.inkMax = {x + (b.xoff + (b.x1 - b.x0)) * k, baseline - b.yoff * k};
                q.min = q.inkMin - float(kMargin) * k;
                q.max = q.inkMax + float(kMargin) * k;
                // Atlas rows run downwards, so the quad's bottom takes the larger y1. The margin
                // matches the one added to min and max, which keeps the ink unstretched.
                q.uvAtMin = {float(b.x0 - kMargin) / kWidth, float(b.y1 + kMargin) / kHeight};
                q.uvAtMax = {float(b.x1 + kMargin) / kWidth, float(b.y0 - kMargin) / kHeight};
                out.push_back(q);
            }
            x += b.xadvance * k;
        }
        start = end + 1;
    }
}

}  // namespace plat
