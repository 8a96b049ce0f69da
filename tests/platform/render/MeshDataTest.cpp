#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/render/MeshData.h"

namespace {

using plat::MeshType;

struct MeshCase {
    MeshType type;
    glm::vec3 min, max;  // documented extent
    bool closed;         // a solid: normals point away from the centre
};

class BuiltInMesh : public testing::TestWithParam<MeshCase> {};

// The documented size (the shapes' colliders and scales are set against it), unit normals
// pointing out of solids, and one winding for every triangle so back faces can be culled.
TEST_P(BuiltInMesh, HasItsSizeOutwardNormalsAndOneWinding) {
    const MeshCase c = GetParam();
    const plat::MeshData m = plat::MeshData::build(c.type);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        if (c.closed) EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << "inward normal";
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const auto& p = m.vertices[m.indices[i]];
        const auto& q = m.vertices[m.indices[i + 1]];
        const auto& r = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(q.position - p.position, r.position - p.position);
        if (glm::length(face) < 1e-9f) continue;  // a sliver at a pole
        EXPECT_GT(glm::dot(face, p.normal + q.normal + r.normal), 0) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInMesh, testing::Values(
    MeshCase{MeshType::Box, glm::vec3(-0.5f), glm::vec3(0.5f), true},
    MeshCase{MeshType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
    MeshCase{MeshType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    MeshCase{MeshType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    MeshCase{MeshType::Cone, glm::vec3(-0.5f), glm::vec3(0.5f), true},
    MeshCase{MeshType::Plane, {-5, 0, -5}, {5, 0, 5}, false},
    MeshCase{MeshType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false}));

}  // namespace
