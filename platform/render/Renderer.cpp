#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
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

const char* kDepthVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); })";

const char* kDepthFragment = R"(void main() {})";

// A shape more than this many world units across is drawn after the smaller ones.
constexpr float kBigShape = 6;

const Camera* mainCamera(const RenderScene* scene) { return scene ? scene->mainCamera() : nullptr; }

}  // namespace

bool Renderer::init() {
    lit_ = GlProgram("lit", kLitVertex, kLitFragment);
    depth_ = GlProgram("shadow depth", kDepthVertex, kDepthFragment);
    if (!lit_.valid() || !depth_.valid() || !batch_.init() || !painter_.init()) {
        Log::error("render: the renderer cannot start; nothing is drawn");
        return false;
    }
    batch_.setUntextured(painter_.sprites().solid());
    u_ = {lit_.uniform("uViewProj"), lit_.uniform("uLightViewProj"), lit_.uniform("uLightDir"),
          lit_.uniform("uLightColour"), lit_.uniform("uAmbient"), lit_.uniform("uShadows"),
          lit_.uniform("uEye")};
    lit_.use();
    glUniform1i(lit_.uniform("uShadowMap"), 1);
    depthViewProj_ = depth_.uniform("uViewProj");
    for (int i = 0; i < 7; ++i) meshes_[i] = GpuMesh(MeshData::build(static_cast<MeshType>(i)));
    shadowsWork_ = shadowMap_.init();
    if (!solid_.init() || !casters_.init()) {
        Log::error("render: cannot make the shape instance buffers; nothing is drawn");
        return false;
    }
    translucent_.reserve(64);
    opaque_.reserve(512);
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
    l.colour = glm::vec3(light->color) * std::max(light->intensity, 0.f);
    l.ambient = glm::vec3(light->ambient);
    l.shadows = shadowsWork_ && light->shadows;
    if (l.shadows) {
        const float coverage = std::max(light->shadowDistance, 0.1f);
        glm::vec3 focus(0);
        if (camera) focus = camera->transform().position() + camera->transform().forward() * (coverage * 0.5f);
        l.lightViewProj = ShadowMap::lightViewProjection(l.direction, focus, coverage);
    }
    return l;
}

void Renderer::draw(World& world, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    const RenderScene* scene = world.findSystem<RenderScene>();
    const Camera* camera = mainCamera(scene);
    const Lighting l = lighting(world, camera);

    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed (x right, y up, z forward) and the meshes are wound by the
    // right-hand rule, so their outsides turn clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (camera && l.shadows) shadowPass(world, l);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const glm::vec4 clear = camera ? camera->clearColor : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.x, clear.y, clear.z, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        const glm::mat4 viewProj = camera->projectionMatrix(float(width) / float(height)) * camera->viewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        shapePass(world, *camera, viewProj, l);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Particles and world-space canvases share one batch in the scene's space.
        batch_.begin(viewProj);
        particlePass(world, *camera);
        worldCanvasPass(world);
        stats_.uiQuads += int(batch_.vertexCount() / 6) - stats_.particles;
        batch_.end();
        glDepthMask(GL_TRUE);
        if (debugLines_) debugPass_.draw(*debugLines_, viewProj, width, height);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlayPass(world, width, height);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::shadowPass(World& world, const Lighting& l) {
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
    glPolygonOffset(1.5f, 2.f);
    depth_.use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(l.lightViewProj));
    // Casters by mesh, so each mesh is one instanced draw.
    opaque_.clear();
    world.system<RenderScene>().forEachShape([&](const Shape& s) {
        if (s.castShadows && s.color.w >= 1) opaque_.push_back({int(s.mesh), 0, &s});
    });
    std::sort(opaque_.begin(), opaque_.end(), [](const Drawn& a, const Drawn& b) { return a.group < b.group; });
    casters_.clear();
    for (const Drawn& d : opaque_) casters_.add(*d.shape);
    casters_.upload();
    casters_.draw(meshes_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

void Renderer::shapePass(World& world, const Camera& camera, const glm::mat4& viewProj, const Lighting& l) {
    lit_.use();
    glUniform3fv(u_.eye, 1, glm::value_ptr(camera.transform().position()));
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u_.lightViewProj, 1, GL_FALSE, glm::value_ptr(l.lightViewProj));
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(l.direction));
    glUniform3fv(u_.lightColour, 1, glm::value_ptr(l.colour));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(l.ambient));
    glUniform1i(u_.shadows, l.shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);

    translucent_.clear();
    opaque_.clear();
    const glm::vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    // One instanced draw per mesh, nearest first inside it, so hidden surfaces fail the depth
    // test before they are shaded; big shapes (the ground, walls) come after all the small
    // ones in front of them.
    world.system<RenderScene>().forEachShape([&](const Shape& s) {
        if (s.color.w <= 0) return;
        const float depth = glm::dot(s.transform().position() - eye, forward);
        if (s.color.w < 1) {
            translucent_.push_back({0, depth, &s});
            return;
        }
        const glm::vec3 size = glm::abs(s.transform().lossyScale() * s.size);
        const bool big = std::max({size.x, size.y, size.z}) > kBigShape;
        opaque_.push_back({(big ? 8 : 0) + int(s.mesh), depth, &s});
    });
    std::sort(opaque_.begin(), opaque_.end(), [](const Drawn& a, const Drawn& b) {
        return a.group != b.group ? a.group < b.group : a.depth < b.depth;
    });
    // See-through shapes after the solid ones, farthest first, blended over each other.
    std::sort(translucent_.begin(), translucent_.end(), [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; });
    solid_.clear();
    for (const Drawn& d : opaque_) solid_.add(*d.shape);
    solid_.endRun();
    const size_t solidRuns = solid_.runs().size();
    for (const Drawn& d : translucent_) solid_.add(*d.shape);
    solid_.upload();
    stats_.shapes = int(opaque_.size() + translucent_.size());
    if (translucent_.empty()) {
        solid_.draw(meshes_);
        return;
    }
    solid_.drawRuns(meshes_, 0, solidRuns);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    solid_.drawRuns(meshes_, solidRuns, solid_.runs().size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::particlePass(World& world, const Camera& camera) {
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
            const glm::vec3 c = local ? glm::vec3(space * glm::vec4(p.position, 1)) : p.position;
            const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            batch_.quad(tex, {c - r - u, {0, 0}, p.colour}, {c + r - u, {1, 0}, p.colour},
                        {c + r + u, {1, 1}, p.colour}, {c - r + u, {0, 1}, p.colour});
            ++stats_.particles;
        }
    });
}

void Renderer::worldCanvasPass(World& world) {
    UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return;
    for (Canvas* c : ui->canvasesInDrawOrder()) {
        if (c->renderMode != RenderMode::WorldSpace) continue;
        batch_.setTransform(c->transform().localToWorld());
        painter_.paintCanvas(*ui, *c, batch_);
    }
    batch_.setTransform(glm::mat4(1));
}

void Renderer::overlayPass(World& world, int width, int height) {
    UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return;
    batch_.begin(glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f));
    for (Canvas* c : ui->canvasesInDrawOrder()) {
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        const float scale = c->scaleFactor();
        batch_.setTransform(glm::scale(glm::mat4(1), glm::vec3(scale, scale, 1)));
        painter_.paintCanvas(*ui, *c, batch_);
    }
    stats_.uiQuads += int(batch_.vertexCount() / 6);
    batch_.end();
}

}  // namespace plat
