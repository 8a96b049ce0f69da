#include "platform/fx/ParticleEffectSystem.h"

#include <algorithm>

#include "platform/fx/ParticleEffect.h"

namespace plat {

// Room for a level's effects, so an effect shown for the first time during play does not
// allocate here.
ParticleEffectSystem::ParticleEffectSystem() { entries_.reserve(kReserved); }

void ParticleEffectSystem::add(ParticleEffect& e) {
    entries_.push_back({&e, e.objectId()});
    ++live_;
}

void ParticleEffectSystem::remove(ParticleEffect& e) {
    for (Entry& entry : entries_) {
        if (entry.effect == &e && entry.id == e.objectId()) {
            entry.effect = nullptr;
            holes_ = true;
            --live_;
            return;
        }
    }
}

void ParticleEffectSystem::particles(float frameSeconds) {
    if (frameSeconds > 0) {
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry e = entries_[i];
            if (e.effect && Object::alive(e.id)) e.effect->step(frameSeconds);
        }
    }
    if (holes_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.effect || !Object::alive(e.id); });
        holes_ = false;
    }
}

}  // namespace plat
