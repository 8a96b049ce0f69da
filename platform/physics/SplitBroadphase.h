#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace plat {

// Bullet's tree broadphase with a second tree for movers: volumes that move only because
// an agent or an animation carries them, and that the collision matrix keeps from ever
// mattering to one another (the crowd's capsules and swords). The plain broadphase
// collides its moving tree with itself every step, which in a crowd pressed hundreds deep
// round the hero is a million overlaps thrown away one by one by the pair filter; the
// mover tree is collided only with the other tree, so the pairs that can matter (a mover
// with the hero, the level, a trigger, a dynamic body) are found as before and the rest
// are never listed. Which object goes where is its owner's choice, made before the object
// enters the world (moverFlag in the object's user index 3); it stays until it leaves.
// Needs deferred collision (m_deferedcollide), which the constructor sets.
class SplitBroadphase : public btDbvtBroadphase {
public:
    static constexpr int kMoverFlag = 1;  // btCollisionObject::getUserIndex3()

    SplitBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    int moverCount() const { return movers_.m_leaves; }
    static bool isMover(const btBroadphaseProxy* p);

private:
    btDbvt movers_;
};

}  // namespace plat
