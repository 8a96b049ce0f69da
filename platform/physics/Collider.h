#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

class RigidBody;
class PhysicsSystem;

// A collision volume on a scene object. It belongs to the nearest RigidBody on its object or
// above it; without one it is static level geometry (moved only by game code).
// A trigger reports onContactBegin / Stay / Exit instead of blocking bodies: for every
// overlapping pair of enabled colliders on active objects of which at least one is a trigger,
// bodies or not (so a static trigger resting on static ground hears the ground: lift it
// clear, or switch the layer pair off with Physics::setLayerCollision). Colliders of one
// body, or of one static object, never report each other.
class Collider : public Behaviour {
public:
    enum class Shape { Box, Sphere, Capsule };

    glm::vec3 center{0};     // [(x, y, z)] offset of the volume from the object, local units
    bool isTrigger = false;  // contacts are reported, never resolved

    virtual Shape shape() const = 0;
    // The numbers that size the shape, in local units: box (size x, y, z); sphere (radius, 0, 0);
    // capsule (radius, height, axis 0/1/2).
    virtual glm::vec3 dimensions() const = 0;

    // The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidBody() const;

    // The world box around the volume, axis-aligned, from its transform as it is now.
    struct Bounds {
        glm::vec3 min{0}, max{0};
        glm::vec3 center() const { return (min + max) * 0.5f; }
        glm::vec3 size() const { return max - min; }
    };
    Bounds bounds() const;
    // The point of bounds() nearest to p (p itself when inside).
    glm::vec3 closestPointOnBounds(const glm::vec3& p) const;

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Collider>& r);

private:
    friend class PhysicsSystem;
    friend class TriggerTracker;
    int slot_ = -1;        // index in the physics system's collider table while enabled
    uint32_t serial_ = 0;  // new on every enable, 0 while disabled: names one enabled span
};

}  // namespace plat
