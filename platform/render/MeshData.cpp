#include "platform/render/MeshData.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <utility>

namespace plat {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 20;  // around the y axis
constexpr int kRings = 10;     // pole to pole (even: the capsule splits at the equator)

void quad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n});
    m.vertices.push_back({origin + u, n});
    m.vertices.push_back({origin + u + v, n});
    m.vertices.push_back({origin + v, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void box(MeshData& m) {
    const float h = 0.5f;
    quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    quad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    quad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
    quad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    quad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    quad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
}

// Rings of a surface of revolution: radius and height per ring, normals from the profile.
struct Ring {
    float radius, y;
    glm::vec2 normal;  // (outward, up) in the profile plane
};

void revolve(MeshData& m, const std::vector<Ring>& rings) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * s / kSegments;
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            m.vertices.push_back({dir * r.radius + glm::vec3(0, r.y, 0),
                                  glm::normalize(dir * r.normal.x + glm::vec3(0, r.normal.y, 0))});
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = base + i * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

void disc(MeshData& m, float y, float radius, float ny) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * s / kSegments;
        m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0}});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

// A sphere of `radius` split at the equator, the halves `stretch` apart (a capsule).
void roundedColumn(MeshData& m, float radius, float stretch) {
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i) {
        const float phi = kPi * i / kRings - kPi / 2;  // −90° … 90°
        const float y = std::sin(phi) * radius + (i * 2 < kRings ? -stretch : i * 2 > kRings ? stretch : 0);
        rings.push_back({std::cos(phi) * radius, y, {std::cos(phi), std::sin(phi)}});
        if (i * 2 == kRings && stretch > 0) {
            rings.back().y = -stretch;
            rings.push_back({radius, stretch, {1, 0}});
        }
    }
    revolve(m, rings);
}

// Every triangle wound the same way about its normals (counter-clockwise seen from where
// the normal points, by the right-hand rule), whatever order a generator emitted, so that
// back faces can be culled.
void orient(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshData::Vertex& a = m.vertices[m.indices[i]];
        const MeshData::Vertex& b = m.vertices[m.indices[i + 1]];
        const MeshData::Vertex& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

}  // namespace

MeshData MeshData::build(MeshType type) {
    MeshData m;
    switch (type) {
        case MeshType::Box: box(m); break;
        case MeshType::Sphere: roundedColumn(m, 0.5f, 0); break;
        case MeshType::Capsule: roundedColumn(m, 0.5f, 0.5f); break;
        case MeshType::Cylinder:
            revolve(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}});
            disc(m, 1, 0.5f, 1);
            disc(m, -1, 0.5f, -1);
            break;
        case MeshType::Cone: {
            const glm::vec2 n = glm::normalize(glm::vec2(1, 0.5f));  // slope of r 0.5 over h 1
            revolve(m, {{0.5f, -0.5f, n}, {0, 0.5f, n}});
            disc(m, -0.5f, 0.5f, -1);
            break;
        }
        case MeshType::Plane: quad(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0}); break;
        case MeshType::Quad: quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}); break;
    }
    orient(m);
    return m;
}

}  // namespace plat
