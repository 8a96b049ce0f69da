#pragma once
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <array>
#include <vector>

#include "platform/render/GpuMesh.h"
#include "platform/render/Shape.h"

namespace plat {

// Shapes drawn as instanced meshes: one draw call per run of shapes with the same mesh.
// Per-instance vertex attributes (locations 2…10): the model matrix, the normal matrix, the
// colour and the emissive colour. Lists keep their capacity between frames.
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

    bool init();  // needs a current GL context
    ~ShapeInstances();

    void clear();
    // Appends one shape; consecutive shapes of one mesh share a run.
    void add(const Shape& s);
    // The next shape starts a run of its own (a change of drawing state between them).
    void endRun() { runOpen_ = false; }
    void upload();
    // Draws every run with the current program; flat meshes (plane, quad) without culling.
    void draw(const std::array<GpuMesh, 7>& meshes) const { drawRuns(meshes, 0, runs_.size()); }
    // Runs [first, last) only.
    void drawRuns(const std::array<GpuMesh, 7>& meshes, size_t first, size_t last) const;
    const std::vector<Run>& runs() const { return runs_; }

private:
    unsigned vbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<Run> runs_;
    bool runOpen_ = false;
};

}  // namespace plat
