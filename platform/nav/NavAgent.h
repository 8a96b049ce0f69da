#pragma once
// Interim declaration until the navigation layer lands; replaced by the real agent.
// The contract the physics layer relies on: a RigidBody on an object with a NavAgent calls
// move() with its velocity × step each physics step instead of being simulated by Bullet.
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace plat {
class NavAgent : public Behaviour {
public:
    // Moves the agent's object by worldDelta (world units), kept on the navigation mesh.
    void move(const glm::vec3& worldDelta) {
        auto& t = sceneObject().transform();
        t.setPosition(t.position() + worldDelta);
    }
};
}  // namespace plat
