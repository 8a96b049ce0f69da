#include "platform/physics/RayCallback.h"

namespace plat {

RayCallback::RayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers)
    : ClosestRayResultCallback(from, to), hitTriggers_(hitTriggers) {
    m_collisionFilterMask = layerMask;
}

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers_ || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    // Bullet offers only hits nearer than the nearest so far, so the last one wins.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

}  // namespace plat
