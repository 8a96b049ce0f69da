/*
 * Collects per-instance data on the CPU, groups neighbours of one mesh into runs, and draws each
 * run with one instanced call. init() prepares the vertex arrays once; each frame then goes
 * clear(), add() with endRun() between parts, upload(), and drawRuns() over ranges of runs. Runs
 * hold indices into the shared instance list, which become byte offsets into the buffer at draw
 * time.
 */
#include "platform/render/ShapeInstances.h"

#include <glm/matrix.hpp>

#include "platform/render/Gl.h"

namespace plat {
namespace {

// pointAt() spells out the same locations, 2 to 10, as literals, so both must change together.
constexpr GLuint kFirstLocation = 2, kLocations = 9;  // model (4), normal (3), colour, emissive

// Points the instance attributes of the bound vertex array at the instance `first` of the
// bound buffer. GL ES 3.0 has no base instance: a run's first instance is set by offsets.
void pointAt(size_t first) {
    const GLsizei stride = sizeof(ShapeInstances::Instance);
    const size_t base = first * sizeof(ShapeInstances::Instance);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
    };
    using I = ShapeInstances::Instance;
    // A matrix attribute takes four consecutive locations, one column each: column 2 goes to
    // location 4, 32 bytes into the model.
    for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(I, model) + c * sizeof(glm::vec4));
    attribute(6, 3, offsetof(I, normal0));
    attribute(7, 3, offsetof(I, normal1));
    attribute(8, 3, offsetof(I, normal2));
    attribute(9, 4, offsetof(I, colour));
    attribute(10, 4, offsetof(I, emissive));
}

}  // namespace

bool ShapeInstances::init(const std::array<GpuMesh, 7>& meshes) {
    glGenBuffers(1, &vbo_);
    if (!vbo_) return false;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (const GpuMesh& mesh : meshes) {
        mesh.bind();
        for (GLuint l = kFirstLocation; l < kFirstLocation + kLocations; ++l) {
            glEnableVertexAttribArray(l);
            // Divisor 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(l, 1);
        }
        pointAt(0);
    }
    glBindVertexArray(0);
    instances_.reserve(512);
    runs_.reserve(64);
    return true;
}

ShapeInstances::~ShapeInstances() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

ShapeInstances::Instance ShapeInstances::of(const Shape& s, const glm::mat4& model, bool withNormals) {
    Instance i{model, glm::vec3(0), glm::vec3(0), glm::vec3(0), s.color, glm::vec4(glm::vec3(s.emissive), 0)};
    if (withNormals) {
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale:
        // scaling x by 2 scales a normal's x by 0.5. The result is not unit length.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        i.normal0 = normal[0];
        i.normal1 = normal[1];
        i.normal2 = normal[2];
    }
    return i;
}

void ShapeInstances::clear() {
    instances_.clear();
    runs_.clear();
    runOpen_ = false;
}

void ShapeInstances::add(MeshType mesh, const Instance& instance) {
    instances_.push_back(instance);
    const int index = static_cast<int>(instances_.size()) - 1;
    // Adding box, box, sphere gives runs {box, 0, 2} and {sphere, 2, 1}; after endRun(), another
    // sphere opens {sphere, 3, 1} instead of joining.
    if (!runOpen_ || runs_.back().mesh != mesh) runs_.push_back({mesh, index, 0});
    runOpen_ = true;
    ++runs_.back().count;
}

void ShapeInstances::upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame (orphaning): no wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
}

int ShapeInstances::drawRuns(const std::array<GpuMesh, 7>& meshes, size_t first, size_t last) const {
    if (first >= last) return 0;
    int calls = 0;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Matches neither 0 nor 1, so the first run sets the cull state whatever earlier passes left;
    // later runs touch it only on a change.
    int culling = -1;  // unknown at the start
    for (size_t i = first; i < last && i < runs_.size(); ++i) {
        const Run& r = runs_[i];
        const GpuMesh& mesh = meshes[static_cast<int>(r.mesh)];
        mesh.bind();
        pointAt(size_t(r.first));
        const int cull = r.mesh == MeshType::Plane || r.mesh == MeshType::Quad ? 0 : 1;
        if (cull != culling) {
            if (cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            culling = cull;
        }
        mesh.drawInstanced(r.count);
        ++calls;
    }
    return calls;
}

}  // namespace plat
