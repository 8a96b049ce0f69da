#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/render/Shape.h"

namespace plat {

// Triangles of one built-in mesh: positions and normals per vertex, indexed; every triangle
// counter-clockwise (right-hand rule) seen from the side its normals point to.
struct MeshData {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    static MeshData build(MeshType type);
};

}  // namespace plat
