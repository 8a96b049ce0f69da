/*
 * Samples a quadratic Bezier curve at even steps of t to build an arc between two points.
 */
#include "levels/BesselPath.h"

#include <cassert>

glm::vec3 BesselPath::GetBezierPoint(float t, const glm::vec3& start, const glm::vec3& center,
                                     const glm::vec3& end) {
    const float u = 1 - t;
    return u * u * start + 2 * t * u * center + t * t * end;
}

std::vector<glm::vec3> BesselPath::GetPath(const glm::vec3& startPoint, const glm::vec3& endPoint,
                                           float height, int resolution) {
    assert(resolution >= 0 && "a path has no negative number of points");
    std::vector<glm::vec3> path;
    // Also stops a negative count from becoming a huge size_t when asserts are compiled out.
    if (resolution <= 0) return path;
    path.reserve(static_cast<size_t>(resolution));
    // The curve goes half as high as this control point: height 4 puts t = 0.5 two units above the
    // midpoint.
    const glm::vec3 center = (startPoint + endPoint) * 0.5f + glm::vec3(0, height, 0);
    for (int i = 0; i < resolution; ++i) {
        // Resolution 4 gives t = 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(i + 1) / static_cast<float>(resolution);
        path.push_back(GetBezierPoint(t, startPoint, center, endPoint));
    }
    return path;
}
