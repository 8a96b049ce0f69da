/*
 * Turns a camera's placement and lens settings into matrices, and converts points between world
 * and screen with them. Enabling a camera adds it to the world's RenderScene, which main() later
 * asks for the main one. Both conversions read the current input screen size, so they share one
 * aspect ratio.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/render/RenderScene.h"

namespace plat {

static const bool registered = [] {
    registerComponent<Camera>("Camera");
    // Sounds placed in the world pan by where the main camera shows them.
    Sound::setScreenPoint([](const glm::vec3& world, glm::vec3& screen) {
        // The main camera is looked up on each call, since this lambda is stored before any world
        // exists; without a camera `screen` is left untouched.
        const Camera* cam = Camera::main();
        if (!cam) return false;
        screen = cam->worldToScreenPoint(world);
        return true;
    });
    return true;
}();

namespace {
float aspectOf(const World& w) {
    const InputState& in = const_cast<World&>(w).input();
    return in.screenHeight() > 0 ? float(in.screenWidth()) / float(in.screenHeight()) : 1.f;
}
}  // namespace

Camera* Camera::main() {
    if (!World::exists()) return nullptr;
    RenderScene* scene = World::current().findSystem<RenderScene>();
    return scene ? scene->mainCamera() : nullptr;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position() + viewOffset;
    // The offset moves eye and target alike, so a shake shifts the view without turning it.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float nearZ = std::max(nearClip, 1e-4f);
    // Keeps far beyond near even for equal or swapped clips, as the projection divides by their
    // difference.
    const float farZ = std::max(farClip, nearZ * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect, nearZ, farZ);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const InputState& in = this->world().input();
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix(aspectOf(this->world())) * view;
    // A point in the camera's own plane has w 0 and cannot be divided; behind the camera z comes
    // out negative.
    if (clip.w == 0) return glm::vec3(0, 0, view.z);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * in.screenWidth(), (ndc.y * 0.5f + 0.5f) * in.screenHeight(), view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const InputState& in = this->world().input();
    const float aspect = aspectOf(this->world());
    const glm::vec2 ndc(screen.x / std::max(1, in.screenWidth()) * 2 - 1,
                        screen.y / std::max(1, in.screenHeight()) * 2 - 1);
    // Must clamp as projectionMatrix() does, or the two conversions stop being inverses. At 60
    // degrees, 800 × 600 and depth 10, pixel (800, 300) has ndc (1, 0) and view x 0.577 * 1.333 *
    // 10 = 7.7.
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)) * 0.5f);
    // In view space (left-handed, z forward) the point at depth z.
    const glm::vec3 view(ndc.x * tanHalf * aspect * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(view, 1));
}

void Camera::onEnable() { world().system<RenderScene>().add(*this); }
void Camera::onDisable() { world().system<RenderScene>().remove(*this); }

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("isMain", &Camera::isMain);
}

}  // namespace plat
