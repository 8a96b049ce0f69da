/*
 * Uploads a mesh once into static GPU buffers and draws it as indexed triangles. The vertex array
 * remembers the layout and the index buffer, so binding it is enough to draw. The object owns its
 * three GL names, and swap() trades them without touching GPU data.
 */
#include "platform/render/GpuMesh.h"

#include <utility>

#include "platform/render/Gl.h"

namespace plat {

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(static_cast<int>(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this must come before the
    // unbind below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshData::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshData::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshData::Vertex, normal)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::swap(GpuMesh& o) noexcept {
    std::swap(vao_, o.vao_);
    std::swap(vbo_, o.vbo_);
    std::swap(ebo_, o.ebo_);
    std::swap(indexCount_, o.indexCount_);
}

void GpuMesh::bind() const { glBindVertexArray(vao_); }

// Unlike draw(), this does not bind: call bind() first, which also lets the caller attach
// per-instance attributes. A count of zero or less draws nothing.
void GpuMesh::drawInstanced(int count) const {
    if (vao_ && count > 0) glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

void GpuMesh::draw() const {
    if (!vao_) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace plat
