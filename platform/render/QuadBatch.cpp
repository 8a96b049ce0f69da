/*
 * Gathers coloured, textured triangles in one vertex list on the CPU and draws them with one of
 * two shaders. After a single init(), a frame goes clear(), beginSegment(), triangles, upload(),
 * then drawSegment() for each segment. Segments and texture runs are index ranges into the shared
 * lists, so nothing may be added between upload() and the draws.
 */
#include "platform/render/QuadBatch.h"

#include <cassert>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "platform/render/Gl.h"

namespace plat {
namespace {

const char* kVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uMatrix * vec4(aPos, 1.0);
})";

const char* kFragment = R"(in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 outColour;
void main() {
    outColour = vColour * texture(uTexture, vUv);
})";

// Plain colour for the solid sprite: no texture lookup, which on a software renderer is most
// of the cost of a large quad (a full-screen fade panel).
const char* kPlainFragment = R"(in vec2 vUv;
in vec4 vColour;
out vec4 outColour;
void main() {
    outColour = vColour;
})";

}  // namespace

bool QuadBatch::init() {
    program_ = GlProgram("quads", kVertex, kFragment);
    plain_ = GlProgram("plain quads", kVertex, kPlainFragment);
    if (!program_.valid() || !plain_.valid()) return false;
    uMatrix_ = program_.uniform("uMatrix");
    uPlainMatrix_ = plain_.uniform("uMatrix");
    // glUniform1i acts on the program in use, hence use() first. The program keeps the value, so
    // texture unit 0 is set just once.
    program_.use();
    glUniform1i(program_.uniform("uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Each glVertexAttribPointer call below records the buffer bound here in the vertex array, so
    // drawSegment() binds the vertex array alone.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);
    // Room for 1024 quads at six vertices each before the list has to grow.
    vertices_.reserve(6 * 1024);
    runs_.reserve(64);
    segments_.reserve(4);
    return true;
}

QuadBatch::~QuadBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::clear() {
    vertices_.clear();
    runs_.clear();
    segments_.clear();
}

// Resets the transform so that one set for the previous segment does not move this one's
// triangles. The segment stores where its runs and vertices start; its end is the next segment's
// start, or the end of the lists.
size_t QuadBatch::beginSegment(const glm::mat4& toClip) {
    setTransform(glm::mat4(1));
    segments_.push_back({toClip, runs_.size(), vertices_.size()});
    return segments_.size() - 1;
}

// Segments starting at vertices 0 and 600 in a list of 900 hold 600 and 300. An unknown segment
// number counts as empty.
size_t QuadBatch::vertexCount(size_t segment) const {
    if (segment >= segments_.size()) return 0;
    const size_t end = segment + 1 < segments_.size() ? segments_[segment + 1].firstVertex : vertices_.size();
    return end - segments_[segment].firstVertex;
}

// The flag spares push() a matrix product per vertex when the transform is the identity.
void QuadBatch::setTransform(const glm::mat4& toBatchSpace) {
    transform_ = toBatchSpace;
    transformed_ = toBatchSpace != glm::mat4(1);
}

// Textures 5, 5, 7, 5 make three runs, since only neighbours merge. The size test comes first
// because runs_ may still be empty, when back() would be invalid.
void QuadBatch::push(unsigned texture, const Vertex& v) {
    assert(!segments_.empty() && "beginSegment() before the first triangle");
    // A segment never continues the previous one's run: it is drawn at another time.
    if (runs_.size() == segments_.back().firstRun || runs_.back().texture != texture)
        runs_.push_back({texture, vertices_.size(), 0});
    vertices_.push_back(v);
    if (transformed_) vertices_.back().position = glm::vec3(transform_ * glm::vec4(v.position, 1));
    ++runs_.back().count;
}

void QuadBatch::triangle(unsigned texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    push(texture, a);
    push(texture, b);
    push(texture, c);
}

void QuadBatch::quad(unsigned texture, const Vertex& ll, const Vertex& lr, const Vertex& ur, const Vertex& ul) {
    triangle(texture, ll, lr, ur);
    triangle(texture, ll, ur, ul);
}

void QuadBatch::upload() {
    if (vertices_.empty() || !program_.valid()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
}

int QuadBatch::drawSegment(size_t segment) {
    if (segment >= segments_.size() || vertexCount(segment) == 0 || !program_.valid()) return 0;
    const Segment& s = segments_[segment];
    const size_t lastRun = segment + 1 < segments_.size() ? segments_[segment + 1].firstRun : runs_.size();
    // Uniforms belong to a program, so both get the matrix now and the loop can switch between
    // them freely.
    plain_.use();
    glUniformMatrix4fv(uPlainMatrix_, 1, GL_FALSE, glm::value_ptr(s.toClip));
    program_.use();
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(s.toClip));
    // Tracks which program is in use; program_ was bound last, so it starts true.
    bool textured = true;
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = s.firstRun; i < lastRun; ++i) {
        const Run& r = runs_[i];
        const bool wantTexture = r.texture != untextured_;
        if (wantTexture != textured) {
            (wantTexture ? program_ : plain_).use();
            textured = wantTexture;
        }
        if (wantTexture) glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
    }
    glBindVertexArray(0);
    return int(lastRun - s.firstRun);
}

}  // namespace plat
