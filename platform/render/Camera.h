#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

// A perspective view along its object's forward (+z), +y up. The main camera is the first
// enabled camera marked isMain (else the first enabled one); the window shows its view.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees [Limit: 1..179]
    float nearClip = 0.3f;   // world units [Limit: > 0]
    float farClip = 1000;    // world units [Limit: > nearClip]
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1};
    bool isMain = true;
    // Presentation only (a shake): moves the view by this many world units without moving
    // the camera's object, so whatever follows or reads the camera's placement is unchanged.
    glm::vec3 viewOffset{0};

    // The main camera of the current world, or null.
    static Camera* main();

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;  // aspect = width / height
    // Screen pixels (origin bottom left, the current screen size); z is the distance in
    // front of the camera along its forward, in world units.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The inverse: a screen point with z world units in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Camera>& r);

private:
    friend class RenderScene;
    template <class, class>
    friend class SlotList;
    int listSlot_ = -1;  // index in the render scene's list while enabled, else -1
};

}  // namespace plat
