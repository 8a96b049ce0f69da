#pragma once
#include "platform/render/MeshData.h"

namespace plat {

// One built-in mesh in GL buffers (vertex array, vertices, indices). Needs a current GL
// context for its whole life.
class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(GpuMesh&& o) noexcept { swap(o); }
    GpuMesh& operator=(GpuMesh&& o) noexcept {
        swap(o);
        return *this;
    }
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;
    void bind() const;                  // its vertex array, for instance attributes
    void drawInstanced(int count) const;  // after bind()

private:
    void swap(GpuMesh& o) noexcept;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace plat
