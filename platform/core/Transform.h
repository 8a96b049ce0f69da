#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/BlockAllocator.h"
#include "platform/core/Component.h"

namespace plat {

// Placement of a scene object: local position, rotation and scale relative to its parent,
// the ordered children, and world placement computed on demand (cached until moved).
// Axes: +y up, +z forward, +x right (left-handed, as the game's data is written).
class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_[i]; }
    using ChildList = std::vector<Transform*, BlockAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    // The direct child with this name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;

    // Re-parents; keepWorld keeps the world placement (the local values change).
    void setParent(Transform* parent, bool keepWorld = true);

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    // Euler angles in degrees, applied z, then x, then y.
    glm::vec3 localAnglesDeg() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Moves by `delta`, in world axes or in this transform's own axes.
    void translate(const glm::vec3& delta, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    // Turns so that forward points at `target` (no change when it is this position).
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;

    // Grows on every change of this transform or a parent; lets systems skip unmoved ones.
    // Read up the chain of parents, so that a write marks nothing below the transform
    // written (a pose write touches one bone, not the model under it).
    uint64_t version() const {
        uint64_t v = version_;
        for (const Transform* p = parent_; p; p = p->parent_) v = p->version_ > v ? p->version_ : v;
        return v;
    }

    static void reflect(Reflector<Transform>& r);

private:
    friend class SceneObject;
    friend class World;
    void markDirty();
    void detachChild(Transform* c);
    // The world matrix is computed again on its next read (values set without a stamp).
    void forgetWorld() { worldStamp_ = kNoWorld; }
    static constexpr uint64_t kNoWorld = ~uint64_t(0);

    // What a write and a clean read touch comes first, together (a pose write or a version
    // test then costs one cache line, not two); the children last.
    Transform* parent_ = nullptr;
    uint64_t version_ = 0;  // stamp of this transform's last change, from one growing count
    // The chain's version world_ was computed at: a read checks it against the parents
    // instead of a write marking every descendant.
    mutable uint64_t worldStamp_ = kNoWorld;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    mutable glm::mat4 world_{1};
    ChildList children_;
};

// Euler angles (degrees, applied z, x, y) to a rotation and back.
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);
// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can
// be; the identity for a zero forward.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace plat
