#include "platform/physics/SplitBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <new>
#include <utility>

namespace plat {
namespace {

// Outside the plain broadphase's stages (0 .. STAGECOUNT), so it never lists a mover.
constexpr int kMoverStage = btDbvtBroadphase::STAGECOUNT + 1;

// Lists a pair found between the trees, as the plain broadphase lists its own.
struct CrossPairs : btDbvt::ICollide {
    btDbvtBroadphase& bp;
    explicit CrossPairs(btDbvtBroadphase& b) : bp(b) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        bp.m_paircache->addOverlappingPair(pa, pb);
        ++bp.m_newpairs;
    }
};

struct RayLeaves : btDbvt::ICollide {
    btBroadphaseRayCallback& cb;
    explicit RayLeaves(btBroadphaseRayCallback& c) : cb(c) {}
    void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct AabbLeaves : btDbvt::ICollide {
    btBroadphaseAabbCallback& cb;
    explicit AabbLeaves(btBroadphaseAabbCallback& c) : cb(c) {}
    void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

SplitBroadphase::SplitBroadphase() { m_deferedcollide = true; }

bool SplitBroadphase::isMover(const btBroadphaseProxy* p) {
    return static_cast<const btDbvtProxy*>(p)->stage == kMoverStage;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    if (!object || object->getUserIndex3() != kMoverFlag)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = kMoverStage;
    proxy->m_uniqueId = ++m_gid;  // one id sequence for both trees: the pair cache keys on it
    proxy->leaf = movers_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    if (!isMover(absproxy)) return btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    movers_.remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    proxy->~btDbvtProxy();
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    if (!isMover(absproxy)) return btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool refitted = true;
    // As the plain tree does: a volume moving within its padded box leaves the tree alone;
    // one that jumped clear of it is re-placed without padding.
    if (Intersect(proxy->leaf->volume, box)) refitted = movers_.update(proxy->leaf, box, btVector3(0, 0, 0), gDbvtMargin);
    else movers_.update(proxy->leaf, box);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    if (refitted) m_needcleanup = true;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    RayLeaves leaves(rayCallback);
    movers_.rayTestInternal(movers_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                            rayCallback.m_lambda_max, aabbMin, aabbMax, m_rayTestStacks[0], leaves);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    AabbLeaves leaves(callback);
    movers_.collideTV(movers_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), leaves);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    movers_.optimizeIncremental(1 + (movers_.m_leaves * m_dupdates) / 100);
    // Movers against both sets of the other tree, before its own pass: the pairs found
    // here count as new pairs, so its clean-up walks them too and drops those that parted.
    CrossPairs cross(*this);
    movers_.collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, movers_.m_root, cross);
    movers_.collideTTpersistentStack(m_sets[FIXED_SET].m_root, movers_.m_root, cross);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (movers_.empty()) return;
    const btDbvtVolume& v = movers_.m_root->volume;
    aabbMin.setMin(v.Mins());
    aabbMax.setMax(v.Maxs());
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    if (movers_.m_leaves == 0) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace plat
