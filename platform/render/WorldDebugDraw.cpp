/*
 * Converts the running world into lines and translucent triangles for a debug overlay. collect()
 * drives everything: it points out_ at the caller's DebugLines, lets the navigation system call
 * back into the private NavDebugView methods, then draws colliders, the selection and the camera
 * view. The drawing methods write through out_, so they work only while collect() is running. The
 * camera view comes last because it copies the world lines gathered before it into the map.
 */
#include "platform/render/WorldDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/InputState.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/world/World.h"

namespace plat {
namespace {

// Areas and layers by number; eight clearly different colours, repeating.
constexpr glm::vec4 kPalette[8] = {{0.20f, 0.75f, 1.00f, 1}, {1.00f, 0.55f, 0.15f, 1},
                                   {0.45f, 1.00f, 0.35f, 1}, {1.00f, 0.30f, 0.55f, 1},
                                   {0.75f, 0.50f, 1.00f, 1}, {1.00f, 0.95f, 0.30f, 1},
                                   {0.30f, 1.00f, 0.85f, 1}, {0.85f, 0.85f, 0.85f, 1}};
constexpr glm::vec4 kLink{1.0f, 0.2f, 1.0f, 1};
// The path's yellow at about a third of its opacity, so the path stands out over its corridor.
constexpr glm::vec4 kCorridor{1.0f, 1.0f, 0.2f, 0.35f};
constexpr glm::vec4 kPath{1.0f, 1.0f, 0.2f, 1};
constexpr glm::vec4 kTarget{1.0f, 0.2f, 0.2f, 1};
constexpr glm::vec4 kSelected{1.0f, 0.9f, 0.1f, 1};
constexpr glm::vec4 kFrustum{1.0f, 1.0f, 1.0f, 1};
// Mesh lines float this far above the polygons so they are not lost in the floor, units.
constexpr float kLift = 0.05f;

// Vertices are packed x, y, z, so index 2 reads floats 6, 7 and 8.
glm::vec3 vert(const float* verts, unsigned short i) { return {verts[i * 3], verts[i * 3 + 1] + kLift, verts[i * 3 + 2]}; }

// The modulo closes the loop: with n = 4 the last edge runs from corner 3 back to corner 0.
void outline(DebugLines& out, const float* verts, const unsigned short* idx, int n, const glm::vec4& colour) {
    for (int i = 0; i < n; ++i) out.line(vert(verts, idx[i]), vert(verts, idx[(i + 1) % n]), colour);
}

// Column i of the matrix is the object's local axis in world space; normalising removes its scale.
glm::vec3 axisOf(const glm::mat4& m, int i) { return glm::normalize(glm::vec3(m[i])); }

}  // namespace

void WorldDebugDraw::collect(World& world, const SceneObject* selected, DebugLines& lines) {
    lines.clear();
    out_ = &lines;
    // One call serves three settings, so each callback checks its own setting again before
    // drawing.
    if (settings.navMesh || settings.offMeshLinks || settings.agents) {
        if (const NavSystem* nav = world.findSystem<NavSystem>()) nav->showDebug(*this);
    }
    if (settings.colliders || settings.triggers || selected) {
        colliders_.clear();
        for (SceneObject* r : world.roots()) r->componentsInChildren(colliders_, false);
        for (const Collider* c : colliders_) {
            if (!c->enabledInWorld()) continue;
            const bool on = c->isTrigger ? settings.triggers : settings.colliders;
            // Layers 0 and 8 share a colour, as do 1 and 9.
            glm::vec4 colour = kPalette[size_t(c->sceneObject().layer) % 8];
            if (c->isTrigger) colour.w = 0.5f;
            if (on) collider(*c, colour);
        }
    }
    if (selected) {
        bool outlined = false;
        for (const auto& comp : selected->components()) {
            // Looks at the object's own components, not its children's. A collider found here is
            // outlined whatever the settings say and even if it is disabled.
            if (auto* c = dynamic_cast<const Collider*>(comp.get())) {
                collider(*c, kSelected);
                outlined = true;
            }
        }
        const glm::mat4& m = selected->transform().localToWorld();
        const glm::vec3 p(m[3]);
        // Only the position is used, so this marker keeps its size and stays aligned to the world
        // axes however the object is scaled or turned.
        if (!outlined) lines.box(glm::translate(glm::mat4(1), p), glm::vec3(0.3f), kSelected);
        // X is red, Y green and Z blue, each one unit long whatever the object's scale.
        lines.line(p, p + axisOf(m, 0), {1, 0.2f, 0.2f, 1});
        lines.line(p, p + axisOf(m, 1), {0.2f, 1, 0.2f, 1});
        lines.line(p, p + axisOf(m, 2), {0.3f, 0.5f, 1, 1});
    }
    if (settings.cameraFrustum) frustum(world);
    // The lines belong to the caller, so the pointer is not kept past this call.
    out_ = nullptr;
}

void WorldDebugDraw::polygon(const float* verts, const unsigned short* idx, int n, int area) {
    if (!settings.navMesh) return;
    const glm::vec4 colour = kPalette[size_t(area) % 8];
    const glm::vec4 fill(glm::vec3(colour), 0.28f);
    // A fan from corner 0, which suits convex polygons: four corners give triangles 0-1-2 and
    // 0-2-3, fewer than three give none.
    for (int i = 1; i + 1 < n; ++i) out_->triangle(vert(verts, idx[0]), vert(verts, idx[i]), vert(verts, idx[i + 1]), fill);
    outline(*out_, verts, idx, n, colour);
}

void WorldDebugDraw::link(const glm::vec3& a, const glm::vec3& b, bool bothWays) {
    if (!settings.offMeshLinks) return;
    // An arc over the gap, as high as a quarter of its length.
    const float rise = glm::length(b - a) * 0.25f;
    glm::vec3 prev = a;
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = float(i) / kSteps;
        // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so a link 8 units long peaks 2 units above
        // its straight line, at step 6 of 12.
        const glm::vec3 p = a + (b - a) * t + glm::vec3(0, rise * 4 * t * (1 - t), 0);
        out_->line(prev, p, kLink);
        prev = p;
    }
    out_->circle(a, {1, 0, 0}, {0, 0, 1}, 0.3f, kLink, 12);
    out_->circle(b, {1, 0, 0}, {0, 0, 1}, 0.3f, kLink, 12);
    if (!bothWays) {
        glm::vec3 d = b - a;
        d.y = 0;
        // A vertical link has no heading on the ground, and normalising a zero vector would give
        // NaN, so it gets no arrow head.
        if (glm::length(d) > 1e-4f) {
            d = glm::normalize(d) * 0.5f;
            // d turned a quarter turn in the ground plane; the two barbs therefore leave b at 45
            // degrees to either side of the link.
            const glm::vec3 side(-d.z, 0, d.x);
            out_->line(b, b - d + side, kLink);
            out_->line(b, b - d - side, kLink);
        }
    }
}

void WorldDebugDraw::corridorPolygon(const float* verts, const unsigned short* idx, int n) {
    if (settings.agents) outline(*out_, verts, idx, n, kCorridor);
}

void WorldDebugDraw::agent(const glm::vec3& position, const float* corners, int cornerCount, const glm::vec3& target,
                           bool hasTarget) {
    if (!settings.agents) return;
    // Twice the mesh's lift, so the path runs above the polygon outlines instead of coinciding
    // with them.
    glm::vec3 prev = position + glm::vec3(0, kLift * 2, 0);
    for (int i = 0; i < cornerCount; ++i) {
        const glm::vec3 c(corners[i * 3], corners[i * 3 + 1] + kLift * 2, corners[i * 3 + 2]);
        out_->line(prev, c, kPath);
        prev = c;
    }
    if (hasTarget) {
        out_->line(target - glm::vec3(0.4f, 0, 0), target + glm::vec3(0.4f, 0, 0), kTarget);
        out_->line(target - glm::vec3(0, 0, 0.4f), target + glm::vec3(0, 0, 0.4f), kTarget);
        out_->line(target, target + glm::vec3(0, 1, 0), kTarget);
    }
}

void WorldDebugDraw::collider(const Collider& c, const glm::vec4& colour) {
    const glm::mat4& m = c.transform().localToWorld();
    const glm::vec3 d = c.dimensions();
    // The centre is in local space, so it is offset before the object's rotation and scale apply.
    const glm::mat4 at = glm::translate(m, c.center);
    switch (c.shape()) {
        // The matrix already carries the scale, so the half extents stay in local units.
        case Collider::Shape::Box: out_->box(at, d * 0.5f, colour); break;
        case Collider::Shape::Sphere: {
            const glm::vec3 p(at[3]);
            // A sphere stays round under uneven scale by taking the largest: scale (1, 3, 2)
            // triples the radius.
            const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
            const float r = d.x * scale;
            out_->circle(p, {1, 0, 0}, {0, 1, 0}, r, colour);
            out_->circle(p, {1, 0, 0}, {0, 0, 1}, r, colour);
            out_->circle(p, {0, 1, 0}, {0, 0, 1}, r, colour);
            break;
        }
        case Collider::Shape::Capsule: {
            // For a capsule, dimensions() holds radius, height and the index of its long axis; the
            // clamp keeps that index a valid matrix column.
            const int axis = std::clamp(int(d.z), 0, 2);
            const glm::vec3 along = axisOf(at, axis), u = axisOf(at, (axis + 1) % 3), v = axisOf(at, (axis + 2) % 3);
            const float scale = glm::length(glm::vec3(m[(axis + 1) % 3]));
            const float r = d.x * scale;
            // The height includes both round ends, so radius 0.5 and height 2 at unit scale leave
            // 0.5 each way from the centre. A height below two radii gives 0, which draws a
            // sphere.
            const float half = std::max(d.y * glm::length(glm::vec3(m[axis])) * 0.5f - r, 0.f);
            const glm::vec3 p(at[3]);
            const glm::vec3 top = p + along * half, bottom = p - along * half;
            out_->circle(top, u, v, r, colour);
            out_->circle(bottom, u, v, r, colour);
            out_->circle(top, u, along, r, colour);
            out_->circle(bottom, u, along, r, colour);
            for (const glm::vec3& s : {u, -u, v, -v}) out_->line(top + s * r, bottom + s * r, colour);
            break;
        }
    }
}

void WorldDebugDraw::frustum(World& world) {
    const Camera* cam = Camera::main();
    if (!cam) return;
    const glm::mat4& m = cam->transform().localToWorld();
    const glm::vec3 eye(m[3]), forward = axisOf(m, 2), up = axisOf(m, 1), right = axisOf(m, 0);
    // The minimum height of 1 avoids dividing by zero when the screen has no height.
    const float aspect = float(world.input().screenWidth()) / float(std::max(world.input().screenHeight(), 1));
    const float tanY = std::tan(glm::radians(cam->fieldOfView) * 0.5f), tanX = tanY * aspect;
    // The far plane of a game camera is far past the level; the map shows the first 60 units.
    const float nearD = cam->nearClip, farD = std::min(cam->farClip, 60.f);
    glm::vec3 c[8];
    // Bits of i choose the corner: 1 is right, 2 is up, 4 is far. Corner 5 is thus far, right and
    // down; with a 90 degree field of view, at 60 units it lies 60 below the view axis.
    for (int i = 0; i < 8; ++i) {
        const float dist = (i & 4) ? farD : nearD;
        c[i] = eye + forward * dist + right * (((i & 1) ? 1.f : -1.f) * tanX * dist) +
               up * (((i & 2) ? 1.f : -1.f) * tanY * dist);
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Corners joined by an edge differ in one bit. Starting only where that bit is clear
            // draws each of the 12 edges once.
            if (!(i & bit)) out_->mapLine(c[i], c[i | bit], kFrustum);
        }
    }
    // The level around it, as the world lines show it, for bearings.
    const auto& drawn = out_->world();
    // World vertices come in pairs, one pair to a line.
    for (size_t i = 0; i + 1 < drawn.size(); i += 2) {
        glm::vec4 dim = drawn[i].colour;
        dim.w *= 0.6f;
        out_->mapLine(drawn[i].position, drawn[i + 1].position, dim);
    }
    glm::vec3 centre = eye + forward * (farD * 0.5f);
    // With farD at 60 the map centres 30 units ahead of the eye and is given 36, a little more
    // than the distance to either end of the view.
    out_->setMapView(centre, farD * 0.6f);
}

}  // namespace plat
