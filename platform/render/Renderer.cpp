/*
 * Draws one frame of a world: shapes, particles and canvases are first gathered into CPU lists,
 * then uploaded, then drawn in passes. The passes run in a fixed order: shadow map, solid shapes,
 * see-through shapes, world-space quads, debug lines, overlay. Gathering and drawing meet through
 * marks: casterRuns_ and solidRuns_ split the instance runs between the shape passes, and the two
 * segment numbers split the quads. init() must succeed before draw() does more than reset the
 * statistics.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Gl.h"
#include "platform/world/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/ParticleEffectSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Shape.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace plat {
namespace {

// A matrix attribute takes one location per column: iModel fills 2 to 5 and iNormal 6 to 8, so
// iColour starts at 9. Colour and emission are the same for a whole instance, hence flat.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColour;
layout(location = 10) in vec4 iEmissive;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLightPos;
flat out vec4 vColour;
flat out vec3 vEmissive;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vNormal = iNormal * aNormal;
    vWorld = world.xyz;
    vColour = iColour;
    vEmissive = iEmissive.rgb;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
})";

// lit() gives 1 for full light and 0 for full shadow. Points outside the shadow map count as lit,
// so shadows end at its edge instead of darkening everything beyond. The bias shrinks as the
// surface turns to the light: 0.0024 at facing 0.5, 0.0008 at facing 1.
const char* kLitFragment = R"(in vec3 vNormal;
in vec3 vWorld;
in vec4 vLightPos;
flat in vec4 vColour;
flat in vec3 vEmissive;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 outColour;
float lit(float facing) {
    if (uShadows == 0 || facing <= 0.0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    // Slope-scaled bias against acne on surfaces that face away from the light. One lookup:
    // the linear comparison filter blends the four nearest texels (soft edges, cheap).
    float bias = mix(0.004, 0.0008, facing);
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
void main() {
    vec3 n = normalize(vNormal);
    // Flat meshes (plane, quad) are seen from both sides: light the side towards the eye.
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float facing = max(dot(n, -uLightDir), 0.0);
    vec3 light = uAmbient + uLightColour * facing * lit(facing);
    outColour = vec4(vColour.rgb * light + vEmissive, vColour.a);
})";

// Uses the same attribute locations as the lit shader, so both passes can draw from the same
// vertex arrays.
const char* kDepthVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); })";

// Depth is written without any fragment output, so the body stays empty.
const char* kDepthFragment = R"(void main() {})";

// A shape more than this many world units across is drawn after the smaller ones.
constexpr float kBigShape = 6;

// Larger than any real segment number, so QuadBatch treats it as an empty segment and draws
// nothing.
constexpr size_t kNoSegment = SIZE_MAX;

// Returns centre and half extents. Starting from the first vertex keeps the origin out of the box
// unless the mesh reaches it; a mesh without vertices gives a zero box.
WorldBox boundsOf(const MeshData& mesh) {
    glm::vec3 lo(0), hi(0);
    if (!mesh.vertices.empty()) lo = hi = mesh.vertices.front().position;
    for (const MeshData::Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

const Camera* mainCamera(const RenderScene* scene) { return scene ? scene->mainCamera() : nullptr; }

}  // namespace

// A failed shader, batch, painter or instance buffer leaves ready_ false. A failed shadow map is
// not fatal: shadowsWork_ then keeps shadows off in lighting().
bool Renderer::init() {
    lit_ = GlProgram("lit", kLitVertex, kLitFragment);
    depth_ = GlProgram("shadow depth", kDepthVertex, kDepthFragment);
    if (!lit_.valid() || !depth_.valid() || !batch_.init() || !painter_.init()) {
        Log::error("render: the renderer cannot start; nothing is drawn");
        return false;
    }
    batch_.setUntextured(painter_.sprites().solid());
    // These fill u_ by position, so their order must follow its fields.
    u_ = {lit_.uniform("uViewProj"), lit_.uniform("uLightViewProj"), lit_.uniform("uLightDir"),
          lit_.uniform("uLightColour"), lit_.uniform("uAmbient"), lit_.uniform("uShadows"),
          lit_.uniform("uEye")};
    lit_.use();
    // The shadow map has unit 1 to itself; the quads' textures use unit 0.
    glUniform1i(lit_.uniform("uShadowMap"), 1);
    depthViewProj_ = depth_.uniform("uViewProj");
    // The index is the MeshType value, and gatherShapes() looks up meshBounds_ by that same value.
    for (int i = 0; i < 7; ++i) {
        const MeshData data = MeshData::build(static_cast<MeshType>(i));
        meshBounds_[i] = boundsOf(data);
        meshes_[i] = GpuMesh(data);
    }
    shadowsWork_ = shadowMap_.init();
    if (!instances_.init(meshes_)) {
        Log::error("render: cannot make the shape instance buffer; nothing is drawn");
        return false;
    }
    prepared_.reserve(512);
    preparedMesh_.reserve(512);
    casters_.reserve(512);
    opaque_.reserve(512);
    translucent_.reserve(64);
    ready_ = true;
    return true;
}

Renderer::Lighting Renderer::lighting(World& world, const Camera* camera) {
    Lighting l;
    const RenderScene* scene = world.findSystem<RenderScene>();
    const Light* light = nullptr;
    if (scene) {
        scene->forEachLight([&](const Light& x) {
            if (!light) light = &x;
        });
    }
    if (!light) return l;  // unlit: every shape shows its own colour
    l.direction = light->transform().forward();
    // A negative intensity counts as 0, so a light cannot take brightness away.
    l.colour = glm::vec3(light->color) * std::max(light->intensity, 0.f);
    l.ambient = glm::vec3(light->ambient);
    l.shadows = shadowsWork_ && light->shadows;
    if (l.shadows) {
        // The lower limit keeps the light's projection from collapsing to zero size.
        const float coverage = std::max(light->shadowDistance, 0.1f);
        glm::vec3 focus(0);
        // The focus is the middle of the covered stretch: with shadowDistance 40 it lies 20 units
        // ahead of the camera. Without a camera it stays at the origin, and draw() then skips the
        // shadow pass.
        if (camera) focus = camera->transform().position() + camera->transform().forward() * (coverage * 0.5f);
        l.lightViewProj = ShadowMap::lightViewProjection(l.direction, focus, coverage);
    }
    return l;
}

// The statistics are cleared before the early return, so a skipped frame reports zeros. A zero
// height must not get past this test, as the aspect ratio divides by it.
void Renderer::draw(World& world, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    const RenderScene* scene = world.findSystem<RenderScene>();
    const Camera* camera = mainCamera(scene);
    const Lighting l = lighting(world, camera);
    const bool shadows = camera && l.shadows;

    // Gather the whole frame on the CPU, then hand it to GL in two uploads.
    instances_.clear();
    // gatherShapes() sets these marks only when there is a camera, so last frame's values must not
    // linger. The segment numbers below are reset for the same reason.
    casterRuns_ = solidRuns_ = 0;
    batch_.clear();
    worldSegment_ = overlaySegment_ = kNoSegment;
    glm::mat4 viewProj(1);
    UiSystem* ui = world.findSystem<UiSystem>();
    const std::vector<Canvas*>* canvases = ui ? &ui->canvasesInDrawOrder() : nullptr;
    if (camera) {
        viewProj = camera->projectionMatrix(float(width) / float(height)) * camera->viewMatrix();
        gatherShapes(world, *camera, viewProj, l);
        // Particles and world-space canvases share one segment in the scene's space.
        worldSegment_ = batch_.beginSegment(viewProj);
        gatherParticles(world, *camera);
        if (canvases) gatherCanvases(*ui, *canvases, RenderMode::WorldSpace);
        // A quad is six vertices, and the particles share this segment. Three particles and two
        // canvas quads make 30 vertices: 30 / 6 - 3 leaves 2 for the UI.
        stats_.uiQuads += int(batch_.vertexCount(worldSegment_) / 6) - stats_.particles;
    }
    if (canvases) {
        // Maps pixels to clip space with the origin at the lower left and y up.
        overlaySegment_ = batch_.beginSegment(glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f));
        gatherCanvases(*ui, *canvases, RenderMode::ScreenSpaceOverlay);
        stats_.uiQuads += int(batch_.vertexCount(overlaySegment_) / 6);
    }
    instances_.upload();
    batch_.upload();

    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed (x right, y up, z forward) and the meshes are wound by the
    // right-hand rule, so their outsides turn clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // The map has to be filled before shapePass() samples it. The window's framebuffer and
    // viewport are set afterwards, because this pass draws elsewhere.
    if (shadows) shadowPass(l);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const glm::vec4 clear = camera ? camera->clearColor : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.x, clear.y, clear.z, 1);
    // glClear obeys the depth mask: with depth writes off, the old depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        shapePass(*camera, viewProj, l);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The separate alpha factors keep an opaque target opaque: source alpha 0.5 over 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // These quads are hidden by solid shapes but write no depth, so overlapping particles do
        // not cut pieces out of each other.
        glDepthMask(GL_FALSE);
        stats_.drawCalls += batch_.drawSegment(worldSegment_);
        glDepthMask(GL_TRUE);
        if (debugLines_) debugPass_.draw(*debugLines_, viewProj, width, height);
    }
    // The overlay covers the scene whatever depth lies beneath it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stats_.drawCalls += batch_.drawSegment(overlaySegment_);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Tests each shape against the camera's view and the light's box, stores one instance for those
// that pass either, and lists it by index as caster, solid or see-through. The sorted lists then
// go to instances_ in that order.
void Renderer::gatherShapes(World& world, const Camera& camera, const glm::mat4& viewProj, const Lighting& l) {
    prepared_.clear();
    preparedMesh_.clear();
    casters_.clear();
    opaque_.clear();
    translucent_.clear();
    const ViewVolume view(viewProj), lightBox(l.lightViewProj);
    const glm::vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    int order = 0;
    // Each shape's matrix once for both passes. A shape wholly outside the camera's view
    // covers no pixel of it, and a caster wholly outside the light's box none of the map, so
    // leaving them out changes nothing drawn.
    world.system<RenderScene>().forEachShape([&](const Shape& s) {
        // Counted for skipped shapes too. It breaks ties in the sorts below, since std::sort does
        // not keep equal elements in order and they could otherwise flicker between frames.
        const int index = order++;
        const bool seen = s.color.w > 0;
        // A shape with alpha 1 can be seen and cast, one with 0.5 is seen but casts nothing, and
        // one with 0 does neither.
        const bool casts = l.shadows && s.castShadows && s.color.w >= 1;
        if (!seen && !casts) return;
        const glm::mat4 model = s.modelMatrix();
        const WorldBox box = WorldBox::transformed(meshBounds_[static_cast<int>(s.mesh)], model);
        const bool inView = seen && view.overlaps(box);
        const bool inLight = casts && lightBox.overlaps(box);
        // Counts shapes outside the camera's view even when they stay as casters, since their
        // shadow may fall into it.
        if (seen && !inView) ++stats_.culled;
        if (!inView && !inLight) return;
        const int instance = static_cast<int>(prepared_.size());
        // Both passes refer to this one instance by index, which stays valid when the vector
        // grows.
        prepared_.push_back(ShapeInstances::of(s, model, inView));
        preparedMesh_.push_back(s.mesh);
        if (inLight) casters_.push_back({static_cast<int>(s.mesh), 0, index, instance});
        if (!inView) return;
        // Distance along the view direction to the shape's origin, not to its nearest surface;
        // negative behind the eye.
        const float depth = glm::dot(s.transform().position() - eye, forward);
        if (s.color.w < 1) {
            translucent_.push_back({0, depth, index, instance});
            return;
        }
        const glm::vec3 size = glm::abs(s.transform().lossyScale() * s.size);
        const bool big = std::max({size.x, size.y, size.z}) > kBigShape;
        // Mesh values run from 0 to 6, so adding 8 puts every big group after all the small ones:
        // mesh 2 is group 2 when small and 10 when big.
        opaque_.push_back({(big ? 8 : 0) + static_cast<int>(s.mesh), depth, index, instance});
    });
    // Casters by mesh, so each mesh is one instanced draw (the map's depth does not depend on
    // the order). Solids: one instanced draw per mesh, nearest first inside it, so hidden
    // surfaces fail the depth test before they are shaded; big shapes (the ground, walls)
    // come after all the small ones in front of them. See-through shapes farthest first.
    std::sort(casters_.begin(), casters_.end(), [](const Drawn& a, const Drawn& b) {
        return a.group != b.group ? a.group < b.group : a.order < b.order;
    });
    std::sort(opaque_.begin(), opaque_.end(), [](const Drawn& a, const Drawn& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    std::sort(translucent_.begin(), translucent_.end(), [](const Drawn& a, const Drawn& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    // endRun() keeps the next list from joining this list's last run when both use the same mesh.
    // The result is the total so far: 2 caster runs and 3 solid runs give marks 2 and 5.
    auto add = [&](const std::vector<Drawn>& list) {
        for (const Drawn& d : list) instances_.add(preparedMesh_[size_t(d.instance)], prepared_[size_t(d.instance)]);
        instances_.endRun();
        return instances_.runs().size();
    };
    casterRuns_ = add(casters_);
    solidRuns_ = add(opaque_);
    add(translucent_);
    stats_.casters = static_cast<int>(casters_.size());
    stats_.shapes = static_cast<int>(opaque_.size() + translucent_.size());
}

// Fills the shadow map with the casters' depth, seen through the same light matrix that
// shapePass() uses for its lookups; the two must match or shadows would shift.
void Renderer::shadowPass(const Lighting& l) {
    // The map is not sampled while it is drawn into.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    shadowMap_.begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Pushes the casters' depth back a little: with the bias in the lookup, no acne.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first value scales with the polygon's slope, the second is a constant step; positive
    // values push away from the light.
    glPolygonOffset(1.5f, 2.f);
    depth_.use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(l.lightViewProj));
    stats_.drawCalls += instances_.drawRuns(meshes_, 0, casterRuns_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

// Draws the solid runs, then the see-through ones, which need the solids' depth in place to be
// hidden behind them.
void Renderer::shapePass(const Camera& camera, const glm::mat4& viewProj, const Lighting& l) {
    lit_.use();
    glUniform3fv(u_.eye, 1, glm::value_ptr(camera.transform().position()));
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u_.lightViewProj, 1, GL_FALSE, glm::value_ptr(l.lightViewProj));
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(l.direction));
    glUniform3fv(u_.lightColour, 1, glm::value_ptr(l.colour));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(l.ambient));
    // At 0 the shader returns full light without reading the map.
    glUniform1i(u_.shadows, l.shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);

    stats_.drawCalls += instances_.drawRuns(meshes_, casterRuns_, solidRuns_);
    const size_t runs = instances_.runs().size();
    if (runs == solidRuns_) return;
    // See-through shapes after the solid ones, blended over each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through shapes still test depth but do not write it, so one never blocks another where
    // they cross.
    glDepthMask(GL_FALSE);
    stats_.drawCalls += instances_.drawRuns(meshes_, solidRuns_, runs);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Turns each visible particle into a quad facing the camera. They all use one texture, so
// neighbouring effects share a draw call.
void Renderer::gatherParticles(World& world, const Camera& camera) {
    const glm::mat4 view = camera.viewMatrix();
    // The camera's right and up in world space: rows of the view rotation.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const unsigned tex = painter_.sprites().spot();
    const ParticleEffectSystem* effects = world.findSystem<ParticleEffectSystem>();
    if (!effects) return;
    effects->forEach([&](const ParticleEffect& fx) {
        if (fx.particles().empty()) return;
        const bool local = fx.simulationSpace == SimulationSpace::Local;
        const glm::mat4 space = local ? fx.transform().localToWorld() : glm::mat4(1);
        for (const Particle& p : fx.particles()) {
            if (p.size <= 0 || p.colour.w <= 0) continue;
            // Only the centre goes through the effect's matrix; the quad's size stays in world
            // units, so scaling the effect spreads its particles without enlarging them.
            const glm::vec3 c = local ? glm::vec3(space * glm::vec4(p.position, 1)) : p.position;
            const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            batch_.quad(tex, {c - r - u, {0, 0}, p.colour}, {c + r - u, {1, 0}, p.colour},
                        {c + r + u, {1, 1}, p.colour}, {c - r + u, {0, 1}, p.colour});
            ++stats_.particles;
        }
    });
}

// Paints the canvases of one mode in the order given; draw() calls it once per mode, each time
// into that mode's own segment.
void Renderer::gatherCanvases(UiSystem& ui, const std::vector<Canvas*>& canvases, RenderMode mode) {
    for (Canvas* c : canvases) {
        if (c->renderMode != mode) continue;
        if (mode == RenderMode::WorldSpace) {
            batch_.setTransform(c->transform().localToWorld());
        } else {
            // Canvas units become screen pixels: with a scale of 2, the point (100, 50) lands on
            // pixel (200, 100).
            const float scale = c->scaleFactor();
            batch_.setTransform(glm::scale(glm::mat4(1), glm::vec3(scale, scale, 1)));
        }
        painter_.paintCanvas(ui, *c, batch_);
    }
    // Leaves the batch at the identity, so triangles added later are not moved by the last canvas.
    batch_.setTransform(glm::mat4(1));
}

}  // namespace plat
