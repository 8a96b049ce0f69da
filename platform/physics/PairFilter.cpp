/*
 * Decides which broadphase pairs go on to closer testing: layer masks first, in both directions,
 * then the owners, then whether either side can move or report.
 */
#include "platform/physics/PairFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace plat {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    // Only the pointers are compared, so two objects that both have a null owner count as one
    // owner and never meet.
    if (a->getUserPointer() == b->getUserPointer()) return false;
    // Two static or kinematic solids never react to each other and report nothing.
    auto reports = [](const btCollisionObject* o) {
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ||
               !o->isStaticOrKinematicObject();
    };
    return reports(a) || reports(b);
}

}  // namespace plat
