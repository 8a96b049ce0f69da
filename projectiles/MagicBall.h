#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

class JoyStickDemoCharacterController;

// The caster boss's poison shot: aimed once at launch at where the player stands, it flies
// a parabola there. A direct hit poisons the player; coming down leaves a poison pool.
// Either way the ball is gone at once.
class MagicBall : public plat::Behaviour {
public:
    float hight = 5;       // extra apex height above the target point, world units
    float gravity = -9.8f; // units per second squared [Limit: < 0]
    glm::vec3 position{0}; // current point of the flight
    glm::vec3 dest{0};     // the player's position at launch
    glm::vec3 velocity{0}; // units per second; only y changes in flight
    bool attack = false;   // can hurt: from launch until it lands or hits
    plat::Ref<JoyStickDemoCharacterController> Player;
    plat::Ref<plat::SceneObject> poi;  // template of the pool left where the ball comes down

    static glm::vec3 GetParabolaInitVelocity(const glm::vec3& from, const glm::vec3& to,
                                             float gravity, float heightOff, float rangeOff);
    static glm::vec3 GetParabolaNextPosition(const glm::vec3& position,
                                             const glm::vec3& velocity, float gravity,
                                             float time);
    void Bom();

    void onFirstFrame() override;
    void onFrame() override;
    void onContactBegin(plat::Collider& other) override;
    static void reflect(plat::Reflector<MagicBall>& r);
};
