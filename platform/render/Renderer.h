#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/render/DebugLinePass.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ShapeInstances.h"
#include "platform/render/UiPainter.h"

namespace plat {

class Camera;
class DebugLines;
class Light;
class Shape;
class World;

// Draws a world into the current GL framebuffer (0: the window or the offscreen surface):
// the light's shadow map, the shapes lit by the light and ambient, particles as
// camera-facing billboards, world-space canvases, then the overlay canvases on top.
// It only reads the scene. Needs a current GL 3.3 core context from init() to destruction.
class Renderer {
public:
    struct Stats {
        int shapes = 0;     // shapes drawn in the main pass
        int particles = 0;  // billboards
        int uiQuads = 0;    // UI triangles / 2
    };

    // False (logged) when the shaders or buffers cannot be made; drawing is then skipped.
    bool init();
    bool ready() const { return ready_; }

    // One frame of `world` at width × height pixels.
    void draw(World& world, int width, int height);
    const Stats& stats() const { return stats_; }
    // Developer lines drawn over the scene in one extra pass (null: none, the pass is
    // skipped). They must stay alive while set.
    void setDebugLines(const DebugLines* lines) { debugLines_ = lines; }

private:
    struct Lighting {
        glm::vec3 direction{0, -1, 0};  // towards which the light shines
        glm::vec3 colour{0};
        glm::vec3 ambient{1};
        bool shadows = false;
        glm::mat4 lightViewProj{1};
    };
    Lighting lighting(World& world, const Camera* camera);
    void shadowPass(World& world, const Lighting& l);
    void shapePass(World& world, const Camera& camera, const glm::mat4& viewProj, const Lighting& l);
    void particlePass(World& world, const Camera& camera);
    void worldCanvasPass(World& world);
    void overlayPass(World& world, int width, int height);

    bool ready_ = false;
    bool shadowsWork_ = false;
    GlProgram lit_, depth_;
    struct LitUniforms {
        int viewProj, lightViewProj, lightDir, lightColour, ambient, shadows, eye;
    } u_{};
    int depthViewProj_ = -1;
    std::array<GpuMesh, 7> meshes_;
    ShadowMap shadowMap_;
    QuadBatch batch_;
    UiPainter painter_;
    ShapeInstances solid_, casters_;
    struct Drawn {
        int group;    // drawing group: mesh, big shapes after small ones
        float depth;  // along the camera's forward, world units
        const Shape* shape;
    };
    std::vector<Drawn> opaque_, translucent_;  // reused every frame
    Stats stats_;
    const DebugLines* debugLines_ = nullptr;
    DebugLinePass debugPass_;
};

}  // namespace plat
