#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/System.h"
#include "platform/physics/RaycastHit.h"

namespace plat {

class Collider;
class RigidBody;

// The Bullet world of one World: colliders, bodies, the collision matrix, trigger contacts
// and ray casts. Reached through world().system<PhysicsSystem>(); game code uses Physics.
//
// One physics step: navigation agents moved by game code are slid onto the mesh; bodies
// driven by their agent move with their velocity (drag applied, through NavAgent::move);
// colliders and bodies that came, went or changed are rebuilt and transforms moved by game
// code are pushed to Bullet; Bullet steps; dynamic bodies are written back to their
// transforms; trigger contacts are delivered (see TriggerTracker).
// Ray casts between steps see colliders that came or went at once, moves from the next step.
class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void physicsStep(float stepSeconds) override;
    void removalBatchBegin() override;
    void removalBatchEnd() override;

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float length, int layerMask,
                 RaycastHit& hit, bool hitTriggers);

    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    // Counts for tools and benchmarks.
    int colliderCount() const;
    int overlapCount() const;
    // Bullet objects in the broadphase's mover tree (never paired among themselves).
    int moverCount() const;

    // --- called by Collider and RigidBody ------------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    RigidBody* ownerBody(const Collider& c) const;
    // The body's velocity_ changed outside a step; a Bullet body takes it now.
    void velocityChanged(RigidBody& b);
    bool isSleeping(const RigidBody& b) const;
    void wakeUp(RigidBody& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0, -9.81f, 0};
};

}  // namespace plat
