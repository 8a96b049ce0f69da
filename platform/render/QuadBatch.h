#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/GlProgram.h"

namespace plat {

// Textured, tinted triangles gathered in drawing order: the UI (overlay in screen pixels,
// world-space canvases in world units) and particle billboards. A frame's triangles come in
// segments, each drawn with one matrix at its own point of the frame, and go to GL in one
// upload. Consecutive triangles of one texture in a segment go out in one draw call. The
// lists keep their capacity between frames, so a steady frame allocates nothing; the GL
// buffer is orphaned on every upload, so a frame never waits for the previous draw from it.
class QuadBatch {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 colour;  // straight alpha
    };

    bool init();  // needs a current GL context; false when the shader fails
    // Triangles of this texture (a plain white one) are drawn in their colour alone.
    void setUntextured(unsigned texture) { untextured_ = texture; }
    ~QuadBatch();

    // Drops the last frame's segments.
    void clear();
    // Starts a segment: the following triangles are drawn with `toClip`. Returns its number.
    size_t beginSegment(const glm::mat4& toClip);
    // Maps the positions of the following triangles before they are gathered (on the CPU),
    // so canvases of different placements share one upload and draw. Identity at begin().
    void setTransform(const glm::mat4& toBatchSpace);
    void triangle(unsigned texture, const Vertex& a, const Vertex& b, const Vertex& c);
    // Corners in order lower-left, lower-right, upper-right, upper-left.
    void quad(unsigned texture, const Vertex& ll, const Vertex& lr, const Vertex& ur, const Vertex& ul);
    // Sends every segment's vertices to GL (one buffer store).
    void upload();
    // Draws one segment, after upload(), with the current blend and depth state. Returns the
    // number of draw calls.
    int drawSegment(size_t segment);
    size_t vertexCount(size_t segment) const;


private:
    struct Run {
        unsigned texture;
        size_t first, count;
    };
    struct Segment {
        glm::mat4 toClip;
        size_t firstRun, firstVertex;
    };
    void push(unsigned texture, const Vertex& v);

    GlProgram program_, plain_;
    int uMatrix_ = -1, uPlainMatrix_ = -1;
    unsigned untextured_ = 0;
    unsigned vao_ = 0, vbo_ = 0;
    glm::mat4 transform_{1};
    bool transformed_ = false;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<Segment> segments_;
};

}  // namespace plat
