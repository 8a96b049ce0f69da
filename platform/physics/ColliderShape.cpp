/*
 * Turns a collider's local sizes and a world scale into a newly allocated Bullet shape; no pointer
 * to it is kept here, so the caller owns it. Each case tests the local sizes before allocating,
 * and a refusal returns null with the problem text filled in.
 */
#include "platform/physics/ColliderShape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"

namespace plat {

btCollisionShape* ColliderShape::make(const Collider& c, const glm::vec3& worldScale, std::string& problem) {
    const glm::vec3 s = glm::abs(worldScale);
    const glm::vec3 d = c.dimensions();
    switch (c.shape()) {
        case Collider::Shape::Box: {
            // The test is negated so that NaN is refused too, as every comparison with NaN is
            // false.
            if (!(d.x > 0 && d.y > 0 && d.z > 0)) {
                problem = "BoxCollider size must be above 0 on every axis; the collider is ignored";
                return nullptr;
            }
            // btBoxShape takes half extents; the floor keeps some thickness on an axis whose scale
            // is 0.
            glm::vec3 half = glm::max(d * s * 0.5f, glm::vec3(1e-4f));
            auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Collider::Shape::Sphere: {
            if (!(d.x > 0)) {
                problem = "SphereCollider radius must be above 0; the collider is ignored";
                return nullptr;
            }
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 1)
            // becomes 1.
            return new btSphereShape(d.x * std::max({s.x, s.y, s.z}));
        }
        case Collider::Shape::Capsule: {
            const int axis = int(d.z);
            if (!(d.x > 0) || !(d.y >= 0)) {
                problem = "CapsuleCollider radius must be above 0 and height not below 0; the collider is ignored";
                return nullptr;
            }
            if (axis < 0 || axis > 2) {
                problem = "CapsuleCollider axis must be 0 (x), 1 (y) or 2 (z); the collider is ignored";
                return nullptr;
            }
            // Both axes across the capsule share one radius, so the larger scale counts: radius
            // 0.5, height 2, axis 1 at scale (1, 3, 2) give r = 1 and straight = 6 - 2 = 4.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = d.x * across;
            // Bullet's height is the straight part between the caps.
            float straight = std::max(0.f, d.y * s[axis] - 2 * r);
            if (axis == 0) return new btCapsuleShapeX(r, straight);
            if (axis == 2) return new btCapsuleShapeZ(r, straight);
            // Bullet's plain capsule stands along y, which is axis 1.
            return new btCapsuleShape(r, straight);
        }
    }
    return nullptr;
}

}  // namespace plat
