#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace plat {

// The nearest hit of a ray on objects whose layer bit is in the mask. Unlike Bullet's own
// filter it ignores the objects' masks: the collision matrix is about pairs of colliders,
// a ray sees whatever its mask names. Remembers which child of a compound was hit.
class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;

    int childIndex = -1;  // of the nearest hit, within a compound; -1 for a single shape

private:
    bool hitTriggers_;
};

}  // namespace plat
