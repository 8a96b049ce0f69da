/*
 * Forwards static physics calls from game code to the PhysicsSystem of the current world. The two
 * setLayerCollision overloads check their layers first and, on a bad one, log a warning and change
 * nothing; the other calls pass straight through.
 */
#include "platform/physics/Physics.h"

#include <string>

#include "platform/world/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/Log.h"

namespace plat {

// Looked up on each call rather than kept, so calls follow a change of the current world.
static PhysicsSystem& physics() { return World::current().system<PhysicsSystem>(); }

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                      int layerMask, RaycastHit& hit, bool hitTriggers) {
    return physics().raycast(origin, direction, length, layerMask, hit, hitTriggers);
}

// The same query as the overload above, but a miss comes back as an empty optional instead of
// false beside a hit.
std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float length, int layerMask, bool hitTriggers) {
    RaycastHit hit;
    if (!physics().raycast(origin, direction, length, layerMask, hit, hitTriggers)) return std::nullopt;
    return hit;
}

void Physics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        Log::warn("Physics::setLayerCollision: layers are 0..31, got " + std::to_string(a) +
                  " and " + std::to_string(b) + "; nothing changed");
        return;
    }
    physics().setLayerCollision(a, b, collide);
}

void Physics::setLayerCollision(std::string_view a, std::string_view b, bool collide) {
    int la = Layers::fromName(a), lb = Layers::fromName(b);
    // fromName gives a negative index for an unknown name. When both names are unknown the warning
    // quotes only a.
    if (la < 0 || lb < 0) {
        Log::warn("Physics::setLayerCollision: unknown layer \"" + std::string(la < 0 ? a : b) +
                  "\"; use a name from the Layers table");
        return;
    }
    physics().setLayerCollision(la, lb, collide);
}

bool Physics::layersCollide(int a, int b) { return physics().layersCollide(a, b); }

glm::vec3 Physics::gravity() { return physics().gravity(); }

void Physics::setGravity(const glm::vec3& g) { physics().setGravity(g); }

}  // namespace plat
