#pragma once
// Conversions between glm and Bullet, for the physics layer's sources only (never include
// this from a game header: it pulls in Bullet).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Transform.h"

namespace plat {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// World placement of an object: position of a point given in its local axes, rotation and
// the (positive) scale along each of its axes.
struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

// Read from the transform's cached world matrix (no walk up the parents once cached).
inline Pose poseOf(const Transform& t, const glm::vec3& localOffset) {
    const glm::mat4& m = t.localToWorld();
    Pose p;
    p.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    glm::mat3 r(1);
    for (int i = 0; i < 3; ++i) {
        if (p.scale[i] > 1e-12f) r[i] = glm::vec3(m[i]) / p.scale[i];
    }
    p.rotation = glm::normalize(glm::quat_cast(r));
    p.position = glm::vec3(m * glm::vec4(localOffset, 1));
    return p;
}

inline btTransform btPose(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }

}  // namespace plat
