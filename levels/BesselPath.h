#pragma once
#include <glm/vec3.hpp>
#include <vector>

// Quadratic Bezier curves for arcs between two points.
struct BesselPath {
    // (1 - t)² start + 2 t (1 - t) center + t² end.
    static glm::vec3 GetBezierPoint(float t, const glm::vec3& start, const glm::vec3& center,
                                    const glm::vec3& end);
    // `resolution` points of the arc from startPoint to endPoint that rises `height` above
    // their midpoint: the start itself is left out, the last point is endPoint.
    // [resolution: >= 0]
    static std::vector<glm::vec3> GetPath(const glm::vec3& startPoint, const glm::vec3& endPoint,
                                          float height, int resolution);
};
