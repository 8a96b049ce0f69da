#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace plat {

class PhysicsSystem;

// A moving body made of the colliders on its object and below it (down to the next body).
// Three ways it moves, chosen every physics step:
//  - its object has an enabled NavAgent: not simulated by Bullet; its velocity (with drag,
//    without gravity) slides the object along the navigation mesh;
//  - kinematic: moved only by game code through its transform;
//  - otherwise a Bullet dynamic body (falls, collides, comes to rest). Its pose is written
//    to its transform after each step; a body below another one is not carried by the
//    other's simulated motion, only by moves that game code makes above it.
class RigidBody : public Component {
public:
    // Freeze bits of `constraints`, in world axes. Game code adds and subtracts them.
    enum Constraint : int {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezePosition = 14,
        kFreezeRotation = 112,
        kFreezeAll = 126,
    };

    float mass = 1;             // kg [Limit: > 0]
    float drag = 0;             // linear drag, 1/s: over t seconds speed falls by e^(-drag·t) [Limit: >= 0]
    float angularDrag = 0.05f;  // the same for turning, 1/s [Limit: >= 0]
    bool gravity = true;
    bool kinematic = false;
    int constraints = 0;  // Constraint bits

    // World velocity, units per second. Frozen position axes read and stay 0.
    glm::vec3 velocity() const { return velocity_; }
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    // An instant change of velocity, independent of mass, in world axes or the body's own
    // axes. Frozen axes stay 0. No effect on kinematic bodies (unless navigation-driven).
    void addVelocityChange(const glm::vec3& worldDelta);
    void addLocalVelocityChange(const glm::vec3& localDelta);

    // Moved by its navigation agent this step (see above).
    bool isNavigationDriven() const;
    // A Bullet body that came to rest.
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<RigidBody>& r);

private:
    friend class PhysicsSystem;
    glm::vec3 unfrozen(glm::vec3 v) const;  // v with the frozen position axes at 0
    int slot_ = -1;  // index in the physics system's body table while active
    glm::vec3 velocity_{0};
    glm::vec3 angularVelocity_{0};
};

}  // namespace plat
