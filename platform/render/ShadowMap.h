#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace plat {

// The depth texture of the directional light: an orthographic view along the light over a
// square of `coverage` world units centred on `focus` (a point in front of the camera).
class ShadowMap {
public:
    static constexpr int kSize = 1024;  // texels per edge: 4 cm over the default 40 units

    bool init();  // needs a current GL context; false when the framebuffer is incomplete
    ~ShadowMap();

    // World to the light's clip space.
    static glm::mat4 lightViewProjection(const glm::vec3& lightDirection, const glm::vec3& focus, float coverage);

    // Binds the depth framebuffer and clears it; the caller draws the casters.
    void begin();
    unsigned texture() const { return texture_; }

private:
    unsigned framebuffer_ = 0, texture_ = 0;
};

}  // namespace plat
