#pragma once
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <array>
#include <vector>

#include "platform/render/GpuMesh.h"
#include "platform/render/Shape.h"

namespace plat {

// Shapes drawn as instanced meshes: one draw call per run of instances with the same mesh,
// every pass's instances in one buffer with one upload a frame. Per-instance vertex
// attributes (locations 2…10): the model matrix, the normal matrix, the colour and the
// emissive colour; they are switched on in each mesh's vertex array once, at init, so a run
// only moves their offsets. Lists keep their capacity between frames.
class ShapeInstances {
public:
    struct Instance {
        glm::mat4 model;
        glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
        glm::vec4 colour;
        glm::vec4 emissive;
    };
    struct Run {
        MeshType mesh;
        int first, count;
    };

    // Needs a current GL context and the meshes' vertex arrays, which it extends.
    bool init(const std::array<GpuMesh, 7>& meshes);
    ~ShapeInstances();

    // What the lit pass reads of `s` placed by `model` (mesh space to world); without
    // normals for a pass that reads only positions.
    static Instance of(const Shape& s, const glm::mat4& model, bool withNormals);

    void clear();
    // Appends one instance; consecutive instances of one mesh share a run.
    void add(MeshType mesh, const Instance& instance);
    // The next instance starts a run of its own (another pass or a change of drawing state).
    void endRun() { runOpen_ = false; }
    void upload();
    // Draws runs [first, last) with the current program; flat meshes (plane, quad) without
    // culling. Returns the number of draw calls.
    int drawRuns(const std::array<GpuMesh, 7>& meshes, size_t first, size_t last) const;
    const std::vector<Run>& runs() const { return runs_; }

private:
    unsigned vbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<Run> runs_;
    bool runOpen_ = false;
};

}  // namespace plat
