#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace plat {

// Which pairs of Bullet objects are tested at all: the collision matrix must allow them
// (each one's layer bit in the other's mask), one side must be a trigger or a dynamic body,
// and the two must not be parts of one owner (one body, or one static object), whose
// colliders never touch each other. Owners are the objects' user pointers.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace plat
