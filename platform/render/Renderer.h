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
#include "platform/render/ViewVolume.h"

namespace plat {

class Camera;
class Canvas;
class DebugLines;
class Light;
class Shape;
class UiSystem;
class World;
enum class RenderMode;

// Draws a world into the current GL framebuffer (0: the window or the offscreen surface):
// the light's shadow map, the shapes lit by the light and ambient, particles as
// camera-facing billboards, world-space canvases, then the overlay canvases on top.
// It only reads the scene. Needs a current GL 3.3 core context from init() to destruction.
// A frame is gathered first, on the CPU alone (shapes outside the camera's view or the
// light's box left out, the instance and triangle lists built), then handed to GL in one
// upload of instances and one of triangles, and drawn pass by pass.
class Renderer {
public:
    struct Stats {
        int shapes = 0;     // shapes drawn in the main pass
        int casters = 0;    // shapes drawn into the shadow map
        int culled = 0;     // visible shapes left out of the main pass: outside the camera's view
        int particles = 0;  // billboards
        int uiQuads = 0;    // UI triangles / 2
        int drawCalls = 0;  // instanced shape draws and triangle runs (debug lines not counted)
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
    void gatherShapes(World& world, const Camera& camera, const glm::mat4& viewProj, const Lighting& l);
    void gatherParticles(World& world, const Camera& camera);
    // The root canvases of `mode` among `canvases` (in drawing order) into the batch.
    void gatherCanvases(UiSystem& ui, const std::vector<Canvas*>& canvases, RenderMode mode);
    void shadowPass(const Lighting& l);
    void shapePass(const Camera& camera, const glm::mat4& viewProj, const Lighting& l);

    bool ready_ = false;
    bool shadowsWork_ = false;
    GlProgram lit_, depth_;
    struct LitUniforms {
        int viewProj, lightViewProj, lightDir, lightColour, ambient, shadows, eye;
    } u_{};
    int depthViewProj_ = -1;
    std::array<GpuMesh, 7> meshes_;
    std::array<WorldBox, 7> meshBounds_;  // each mesh's own box, from its vertices
    ShadowMap shadowMap_;
    QuadBatch batch_;
    UiPainter painter_;
    // This frame's instances: the shadow casters, then the solid shapes, then the see-through
    // ones, each part its own runs.
    ShapeInstances instances_;
    size_t casterRuns_ = 0, solidRuns_ = 0;
    struct Drawn {
        int group;    // drawing group: mesh, big shapes after small ones
        float depth;  // along the camera's forward, world units
        int order;    // place in the scene's list: ties keep it, so a frame's order is total
        int instance; // index in prepared_
    };
    std::vector<ShapeInstances::Instance> prepared_;  // each gathered shape once
    std::vector<MeshType> preparedMesh_;
    std::vector<Drawn> casters_, opaque_, translucent_;  // reused every frame
    size_t worldSegment_ = 0, overlaySegment_ = 0;
    Stats stats_;
    const DebugLines* debugLines_ = nullptr;
    DebugLinePass debugPass_;
};

}  // namespace plat
