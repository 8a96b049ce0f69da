#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// The archer's arrow: aimed once at launch at where the player stands, it flies a parabola
// there, sticks into the player's body on a hit (2 damage) and removes itself 2 s after it
// stuck or came down. It hurts at most once.
class Arrow : public plat::Behaviour {
public:
    static constexpr float kDamage = 2;
    static constexpr float kRayLength = 2;        // world units, along the arrow's facing
    static constexpr float kRemoveSeconds = 2;    // after the hit or the landing
    static constexpr float kStickSeconds = 0.2f;  // slide into the body's origin

    float hight = 5;       // extra apex height above the target point, world units
    float gravity = -9.8f; // units per second squared [Limit: < 0]
    glm::vec3 position{0}; // current point of the flight
    glm::vec3 dest{0};     // the player's position at launch
    glm::vec3 velocity{0}; // units per second; only y changes in flight
    bool attack = false;   // can hurt: from launch until it lands or hits
    plat::Ref<JoyStickDemoCharacterController> Player;

    static glm::vec3 GetParabolaInitVelocity(const glm::vec3& from, const glm::vec3& to,
                                             float gravity, float heightOff, float rangeOff);
    static glm::vec3 GetParabolaNextPosition(const glm::vec3& position,
                                             const glm::vec3& velocity, float gravity,
                                             float time);

    void Bom();
    void AddToTargetBody(plat::Transform* body);
    bool isHit() const { return _isHit; }

    void onFirstFrame() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<Arrow>& r);

private:
    bool _isHit = false;  // stuck in the player's body; the flight stops
};
