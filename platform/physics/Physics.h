#pragma once
#include <glm/vec3.hpp>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/core/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace plat {

// Queries and settings of the current world's physics.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer but "NoRays" (layer 2).
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);

    // The nearest collider whose layer is in layerMask along the ray from origin in
    // direction (need not be unit length) for at most `length` units. Triggers count unless
    // hitTriggers is false; the collision matrix plays no part. Nothing for a zero direction
    // or a non-positive length. A collider the ray starts inside is not hit.
    static std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float length = kInfinity,
                                             int layerMask = kDefaultRaycastLayers,
                                             bool hitTriggers = true);
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                        int layerMask, RaycastHit& hit, bool hitTriggers = true);

    // The collision matrix: whether colliders on two layers touch (and report trigger
    // contacts). All pairs collide by default. Unknown layer names are logged and ignored.
    static void setLayerCollision(int layerA, int layerB, bool collide);
    static void setLayerCollision(std::string_view layerA, std::string_view layerB, bool collide);
    static bool layersCollide(int layerA, int layerB);

    static glm::vec3 gravity();  // units per second², default (0, -9.81, 0)
    static void setGravity(const glm::vec3& g);
};

}  // namespace plat
