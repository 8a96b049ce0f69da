/*
 * Collects coloured vertices into three lists: world lines, map lines and filled triangles. Shapes
 * are broken down into line() calls, so the world and map lists hold two vertices per segment and
 * the fills three per triangle. clear() empties the lists but keeps the map view.
 */
#include "platform/render/DebugLines.h"

#include <algorithm>
#include <cmath>

namespace plat {

void DebugLines::clear() {
    world_.clear();
    map_.clear();
    fills_.clear();
}

void DebugLines::line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour) {
    world_.push_back({a, colour});
    world_.push_back({b, colour});
}

void DebugLines::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour) {
    fills_.push_back({a, colour});
    fills_.push_back({b, colour});
    fills_.push_back({c, colour});
}

void DebugLines::box(const glm::mat4& m, const glm::vec3& h, const glm::vec4& colour) {
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick the sign of x, y and z: corner 5 is (+x, -y, +z).
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = glm::vec3(m * glm::vec4(local, 1));
    }
    // Corner pairs that differ in one axis bit.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Going only from a clear bit to a set one visits each edge once: 8 * 3 / 2 = 12.
            if (!(i & bit)) line(c[i], c[i | bit], colour);
        }
    }
}

void DebugLines::circle(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius,
                        const glm::vec4& colour, int segments) {
    segments = std::max(segments, 3);
    glm::vec3 prev = centre + u * radius;
    // Runs to i == segments, a full turn, to close the loop.
    for (int i = 1; i <= segments; ++i) {
        const float a = 6.2831853f * float(i) / float(segments);
        const glm::vec3 p = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
        line(prev, p, colour);
        prev = p;
    }
}

void DebugLines::mapLine(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour) {
    map_.push_back({a, colour});
    map_.push_back({b, colour});
}

void DebugLines::setMapView(const glm::vec3& centre, float halfExtent) {
    mapCentre_ = centre;
    // The extent is later a divisor, so zero or less becomes 1.
    mapHalfExtent_ = halfExtent > 0 ? halfExtent : 1;
}

}  // namespace plat
