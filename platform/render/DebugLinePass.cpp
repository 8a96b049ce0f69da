/*
 * Draws the vertex sets of DebugLines through one shader and one shared vertex buffer. draw()
 * builds the GL objects on first use, then uploads and draws fills, world lines and map in turn,
 * each upload replacing the last. The map comes last because it swaps the matrix uniform and the
 * viewport. On return blending and the depth test are off, so a later pass that needs them must
 * enable them.
 */
#include "platform/render/DebugLinePass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DebugLines.h"
#include "platform/render/Gl.h"

namespace plat {
namespace {

// Locations 0 and 1 must match the attributes set up in init(). There is no version line here
// because GlProgram puts one in front.
const char* kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uMatrix;
out vec4 vColour;
void main() {
    vColour = aColour;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// Seen from above: world x to the right, world z up the map, y dropped.
glm::mat4 topDown(const glm::vec3& centre, float halfExtent) {
    // Columns come first in glm: m[2][1] feeds world z into clip y. With centre.x 10 and
    // halfExtent 20, world x 30 lands at 30/20 - 10/20 = 1, the right edge.
    glm::mat4 m(0);
    m[0][0] = 1 / halfExtent;
    m[2][1] = 1 / halfExtent;
    m[1][2] = 0;
    m[3] = glm::vec4(-centre.x / halfExtent, -centre.z / halfExtent, 0, 1);
    return m;
}

}  // namespace

DebugLinePass::~DebugLinePass() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool DebugLinePass::init() {
    // Set before anything can fail, so a broken shader is compiled and logged once and not on
    // every frame.
    tried_ = true;
    program_ = GlProgram("debug lines", kVertex, kFragment);
    if (!program_.valid()) return false;
    uMatrix_ = program_.uniform("uMatrix");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    using V = DebugLines::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, colour)));
    glBindVertexArray(0);
    return true;
}

void DebugLinePass::upload(const void* data, size_t bytes) {
    // Fresh storage of the same size lets the driver keep the old contents for draws still using
    // them. Works on whatever is bound to GL_ARRAY_BUFFER, so vbo_ must be bound first.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

void DebugLinePass::draw(const DebugLines& lines, const glm::mat4& viewProj, int width, int height) {
    if (lines.empty()) return;
    if (!tried_) init();
    if (!program_.valid()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque target keeps it opaque: a + 1 * (1
    // - a) = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    using V = DebugLines::Vertex;
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (!lines.fills().empty()) {
        // Fills lie on the ground: what stands on it stays in front of them.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        upload(lines.fills().data(), lines.fills().size() * sizeof(V));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(lines.fills().size()));
        // Depth writes must come back on, or the next depth clear would have no effect.
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }
    if (!lines.world().empty()) {
        upload(lines.world().data(), lines.world().size() * sizeof(V));
        glDrawArrays(GL_LINES, 0, GLsizei(lines.world().size()));
    }
    if (!lines.map().empty()) {
        // A third of the shorter side, in the lower right corner, on a dark ground.
        const int side = std::min(width, height) / 3, margin = 8;
        // For 1280 × 720 the side is 240, so the square starts at x = 1280 - 240 - 8 = 1032, y =
        // 8.
        const int x = width - side - margin, y = margin;
        // glClear ignores the viewport; only the scissor keeps it from wiping the whole frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, side, side);
        glClearColor(0.05f, 0.06f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glViewport(x, y, side, side);
        const glm::mat4 m = topDown(lines.mapCentre(), lines.mapHalfExtent());
        glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(m));
        upload(lines.map().data(), lines.map().size() * sizeof(V));
        glDrawArrays(GL_LINES, 0, GLsizei(lines.map().size()));
        glViewport(0, 0, width, height);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace plat
