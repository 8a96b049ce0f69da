#include "platform/render/ShapeInstances.h"

#include <glm/matrix.hpp>

#include "platform/render/Gl.h"

namespace plat {

bool ShapeInstances::init() {
    glGenBuffers(1, &vbo_);
    instances_.reserve(512);
    runs_.reserve(64);
    return vbo_ != 0;
}

ShapeInstances::~ShapeInstances() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void ShapeInstances::clear() {
    instances_.clear();
    runs_.clear();
    runOpen_ = false;
}

void ShapeInstances::add(const Shape& s) {
    const glm::mat4 model = s.modelMatrix();
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    instances_.push_back({model, normal[0], normal[1], normal[2], s.color, glm::vec4(glm::vec3(s.emissive), 0)});
    const int index = static_cast<int>(instances_.size()) - 1;
    if (!runOpen_ || runs_.back().mesh != s.mesh) runs_.push_back({s.mesh, index, 0});
    runOpen_ = true;
    ++runs_.back().count;
}

void ShapeInstances::upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame (orphaning): no wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
}

void ShapeInstances::drawRuns(const std::array<GpuMesh, 7>& meshes, size_t first, size_t last) const {
    const GLsizei stride = sizeof(Instance);
    for (size_t i = first; i < last && i < runs_.size(); ++i) {
        const Run& r = runs_[i];
        const GpuMesh& mesh = meshes[static_cast<int>(r.mesh)];
        mesh.bind();
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // GL 3.3 has no base instance: the run's first instance is set by the offsets.
        const auto base = size_t(r.first) * sizeof(Instance);
        auto attribute = [&](GLuint location, GLint size, size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
            glVertexAttribDivisor(location, 1);
        };
        for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
        attribute(6, 3, offsetof(Instance, normal0));
        attribute(7, 3, offsetof(Instance, normal1));
        attribute(8, 3, offsetof(Instance, normal2));
        attribute(9, 4, offsetof(Instance, colour));
        attribute(10, 4, offsetof(Instance, emissive));
        const bool flat = r.mesh == MeshType::Plane || r.mesh == MeshType::Quad;
        if (flat) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        mesh.drawInstanced(r.count);
    }
}

}  // namespace plat
