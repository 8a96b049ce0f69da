#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace plat {

class ParticleEffect;

// Steps every enabled particle effect in the particles phase, in the order they were
// enabled, and lets the renderer visit them. Effects enabled during the phase start next
// frame; ones disabled during it are skipped at once.
class ParticleEffectSystem : public System {
public:
    ParticleEffectSystem();
    void add(ParticleEffect& e);
    void remove(ParticleEffect& e);
    size_t count() const { return live_; }
    // A fresh generator seed for a new effect (a fixed sequence per world).
    uint32_t nextSeed() { return ++seeds_ * 2654435761u; }

    // Visits every enabled effect, in enabling order (empty ones too).
    template <class F>
    void forEach(F&& visit) const {
        for (const Entry& e : entries_) {
            if (e.effect && Object::alive(e.id)) visit(*e.effect);
        }
    }

    void particles(float frameSeconds) override;

private:
    struct Entry {
        ParticleEffect* effect;
        ObjectId id;
    };
    static constexpr size_t kReserved = 256;  // effects before any regrowth
    std::vector<Entry> entries_;
    size_t live_ = 0;
    bool holes_ = false;
    uint32_t seeds_ = 0;
};

}  // namespace plat
