#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ObjectHost.h"

namespace plat {

glm::quat eulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    // Rotation matrix of qy*qx*qz; read x from m[2][1] (row 1, column 2 in math notation).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (e[i] < 0) e[i] += 360.f;
        if (e[i] >= 360.f) e[i] -= 360.f;
    }
    return e;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->sceneObject().name == part) {
                next = c;
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) return sceneObject().host().rootIndex(sceneObject());
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// From the back: a parent destroyed with its children loses them last first, so that
// unloading a crowd under one parent is linear.
void Transform::detachChild(Transform* c) {
    auto it = std::find(children_.rbegin(), children_.rend(), c);
    if (it != children_.rend()) children_.erase(std::next(it).base());
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        assert(p != this && "a transform cannot become its own descendant");
        if (p == this) return;
    }
    glm::mat4 world = localToWorld();
    ObjectHost& w = sceneObject().host();
    if (parent_) parent_->detachChild(this);
    else w.detachRoot(sceneObject());
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else w.attachRoot(sceneObject());
    if (keepWorld) {
        glm::mat4 local = parent_ ? glm::inverse(parent_->localToWorld()) * world : world;
        glm::vec3 skew;
        glm::vec4 persp;
        glm::decompose(local, localScale_, localRotation_, localPosition_, skew, persp);
    }
    markDirty();
    sceneObject().parentChanged();
}

namespace {
// Every change takes a stamp above all earlier ones, so the largest stamp along a chain of
// parents changes whenever any of them does. Worlds live on one thread each.
thread_local uint64_t lastStamp = 0;
}  // namespace

// Only this transform takes the stamp: a descendant finds the change when its world matrix
// is read (the largest stamp up its chain is newer than the one it was computed at), so a
// write costs the same however many transforms hang below and whether or not anyone looks.
void Transform::markDirty() { version_ = ++lastStamp; }

// Setting what is already there changes nothing: no new version, no matrices to redo
// below (a crowd standing still rewrites its poses and health bars every frame).
void Transform::setLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    const glm::quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localAnglesDeg() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

// Brings the parents' matrices up to date first; each then holds its chain's version in
// worldStamp_, so this one's chain version is the larger of its own and its parent's.
const glm::mat4& Transform::localToWorld() const {
    const glm::mat4* parentWorld = parent_ ? &parent_->localToWorld() : nullptr;
    const uint64_t chain = parent_ && parent_->worldStamp_ > version_ ? parent_->worldStamp_ : version_;
    if (chain != worldStamp_) {
        const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                                glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
        world_ = parentWorld ? *parentWorld * local : local;
        worldStamp_ = chain;
    }
    return world_;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    // World matrices are affine (translation, rotation, scale down the chain): the cheaper
    // inverse serves.
    setLocalPosition(parent_ ? glm::vec3(glm::affineInverse(parent_->localToWorld()) * glm::vec4(p, 1)) : p);
}

void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& e, bool worldSpace) {
    glm::quat q = eulerToQuat(e);
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation_ * q);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 dir = glm::normalize(forward);
    glm::vec3 u = up;
    if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
    // Left-handed: forward is +z, so build the basis from x = up × forward.
    const glm::vec3 x = glm::normalize(glm::cross(u, dir));
    const glm::vec3 y = glm::cross(dir, x);
    return glm::quat_cast(glm::mat3(x, y, dir));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::reflect(Reflector<Transform>& r) {
    r.base<Component>()
        .property("position", &Transform::position, &Transform::setPosition)
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .property("localAnglesDeg", &Transform::localAnglesDeg, &Transform::setLocalEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .property("lossyScale", &Transform::lossyScale)
        .property("forward", &Transform::forward)
        .property("childCount", &Transform::childCount)
        .property("parent", [](Transform& t) { return t.parent(); });
}

static const bool registered = registerComponent<Transform>("Transform");

}  // namespace plat
