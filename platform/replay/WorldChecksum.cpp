/*
 * Folds the state of the world and the preference store into one running FNV hash, each step
 * starting from the result of the one before. The order of the steps is therefore part of the
 * result, and recorder and player agree only while both use the same sequence.
 */
#include "platform/replay/WorldChecksum.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/scene/SceneLoading.h"
#include "platform/store/Prefs.h"
#include "platform/world/World.h"

namespace plat {
namespace {

template <class T>
uint64_t mix(uint64_t h, const T& v) {
    // Hashes the raw bytes of v, so T must be a plain value without padding; floats count bit by
    // bit, and 0 differs from -0.
    return replay::fnv1a(&v, sizeof v, h);
}

uint64_t mixObject(uint64_t h, const SceneObject& o) {
    h = replay::fnv1a(o.name.data(), o.name.size(), h);
    h = mix(h, uint8_t(o.activeInWorld()));
    const glm::vec3 p = o.transform().localPosition();
    h = mix(h, p.x);
    h = mix(h, p.y);
    h = mix(h, p.z);
    // The cast fixes the width, so builds with 32-bit and 64-bit sizes feed the same number of
    // bytes.
    h = mix(h, uint32_t(o.components().size()));
    // Depth first, in child order: moving a child among its siblings changes the hash.
    for (const Transform* c : o.transform().children()) h = mixObject(h, c->sceneObject());
    return h;
}

}  // namespace

uint64_t worldChecksum(World& world) {
    uint64_t h = replay::kFnvStart;
    const std::string& scene = world.scenes().activeName();
    h = replay::fnv1a(scene.data(), scene.size(), h);
    h = mix(h, world.clock().gameSeconds);
    h = mix(h, world.clock().timeScale);
    h = mix(h, uint64_t(world.liveObjectCount()));
    for (const SceneObject* r : world.roots()) h = mixObject(h, *r);
    for (const auto& [key, value] : Prefs::store().entries()) {
        h = replay::fnv1a(key.data(), key.size(), h);
        if (const int* i = std::get_if<int>(&value)) {
            h = mix(h, *i);
        } else {
            const std::string& text = std::get<std::string>(value);
            h = replay::fnv1a(text.data(), text.size(), h);
        }
    }
    return h;
}

}  // namespace plat
