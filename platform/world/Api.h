/*
 * Forwards free function calls to the world that World::current() gives at that moment, holding no
 * state of its own. Nothing here checks World::exists(), so a caller has to know that there is a
 * world.
 */
#pragma once
#include "platform/world/World.h"

// Engine calls for code that has no component at hand (static members, managers).
namespace plat {

inline SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr,
                                bool keepWorldPlacement = false) {
    return World::current().instantiate(original, parent, keepWorldPlacement);
}
inline SceneObject* instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent = nullptr) {
    return World::current().instantiate(original, position, rotation, parent);
}
inline void destroy(SceneObject* obj, float delaySeconds = 0) {
    World::current().destroy(obj, delaySeconds);
}
// The pointer's static type picks the overload; a bare nullptr fits both and does not compile.
inline void destroy(Component* c, float delaySeconds = 0) {
    World::current().destroy(c, delaySeconds);
}
inline void surviveLoads(SceneObject* obj) { World::current().surviveLoads(obj); }
inline SceneObject* findByName(std::string_view name) { return World::current().findByName(name); }
// T cannot be deduced from the arguments, so the caller names it, as in findAll<Canvas>().
template <class T>
std::vector<T*> findAll(bool includeInactive = false) {
    return World::current().findAll<T>(includeInactive);
}
template <class T>
T* findFirst() {
    return World::current().findFirst<T>();
}

}  // namespace plat
