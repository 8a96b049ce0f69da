#pragma once
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/SpriteTextures.h"
#include "platform/ui/UiSystem.h"

namespace plat {

class Image;
class Text;

// Turns the graphics of a canvas into batch triangles in canvas space: images (simple, or
// filled horizontally, vertically or radially by their clamped fill) and text. Colours are
// the graphic's colour times its button tint, alpha times its canvas groups.
class UiPainter {
public:
    bool init();  // needs a current GL context: bakes the font, makes the sprite textures
    ~UiPainter();

    // Paints every drawn graphic of a root canvas into `batch` (between begin and end).
    void paintCanvas(UiSystem& ui, Canvas& canvas, QuadBatch& batch);
    void paint(const UiItem& item, QuadBatch& batch);

    SpriteTextures& sprites() { return sprites_; }
    const FontAtlas& font() const { return font_; }

private:
    void paintImage(const Image& image, const UiItem& item, const glm::vec4& colour, QuadBatch& batch);
    void paintText(const Text& text, const UiItem& item, const glm::vec4& colour, QuadBatch& batch);

    SpriteTextures sprites_;
    FontAtlas font_;
    unsigned fontTexture_ = 0;
    std::vector<FontAtlas::GlyphQuad> glyphs_;  // reused by every text
};

}  // namespace plat
