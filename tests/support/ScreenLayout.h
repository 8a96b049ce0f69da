#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace plat {
class SceneObject;
class World;
}  // namespace plat

namespace test {

// What the overlay canvases of a world draw this frame, judged as a player sees it, in
// screen pixels. Buttons (their own image) and texts (the box their glyphs cover) are the
// boxes that must stay on screen and apart. A full-screen image that takes the pointer is a
// modal layer: nothing under it can be pressed, so boxes are only compared within a layer.
// A label inside its button, or any box inside an ancestor's, is not an overlap.
//
// Contrast is WCAG's ratio of relative luminances, (L1 + 0.05) / (L2 + 0.05), between a
// text's colour and what it is drawn on: the images drawn before it under its glyphs,
// blended as the renderer blends them. Where the 3D scene shows through, the worst of a
// black and a white scene counts; an image that covers only part of the glyphs counts both
// with and without it.
class ScreenLayout {
public:
    struct Box {
        std::string what;  // the text in quotes, or the button's path
        glm::vec2 min{0}, max{0};
        const plat::SceneObject* object = nullptr;
        bool text = false;
        int layer = 0;
        glm::vec2 ownMin{0}, ownMax{0};  // texts: the rectangle laid out for the glyphs
        float contrast = 21;             // texts: the worst ratio against the background
        glm::vec3 worstBackground{0};
        struct Glyph {
            char c;
            float ink, drawn;  // coverage summed over screen pixels
        };
        std::vector<Glyph> glyphs;  // texts
    };

    explicit ScreenLayout(plat::World& world);

    const std::vector<Box>& boxes() const { return boxes_; }
    // Every image drawn, button or not, in draw order (`what` is its path).
    const std::vector<Box>& images() const { return images_; }
    // One line per fault, naming both boxes or the box and the edge.
    std::vector<std::string> overlaps() const;
    std::vector<std::string> offScreen() const;
    // Texts whose glyphs spill out of their own rectangle (nothing wraps or clips).
    std::vector<std::string> overflowing() const;
    std::vector<std::string> lowContrast(float minimum = 4.5f) const;
    // Glyphs drawn with less than `keep` of their ink: the pixels whose centres fall in the
    // glyph's drawn quad, each taking the atlas's coverage over its own footprint (what the
    // mipmaps give), against the ink the glyph has at that size. A quad cut tight to a thin
    // stroke drawn small can miss every pixel centre, and the letter is not drawn at all.
    std::vector<std::string> lostGlyphs(float keep = 0.6f) const;
    // Every fault above, overlaps first.
    std::vector<std::string> problems() const;

    // sRGB colour channels in [0, 1].
    static float luminance(glm::vec3 srgb);
    static float contrastRatio(glm::vec3 a, glm::vec3 b);

private:
    std::vector<Box> boxes_, images_;
    glm::vec2 screen_{0};
};

}  // namespace test
