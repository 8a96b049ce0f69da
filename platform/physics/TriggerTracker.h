#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace plat {

class Collider;
class SceneObject;

// The trigger overlaps of the last physics step and the hooks they cause: enter once per new
// overlap, stay every step while it lasts (the first one too, right after the enter), exit
// when it ends or a collider leaves (disabled, deactivated, destroyed), at once. Hooks go to the Behaviours of both colliders' objects and of the
// objects of the bodies they belong to. Pairs are kept sorted by the colliders' serials, so
// the order of hooks is the order colliders were enabled in, run after run.
class TriggerTracker {
public:
    TriggerTracker();
    struct Side {
        Collider* collider = nullptr;
        SceneObject* bodyObject = nullptr;  // the owning body's object, when not the collider's
    };

    // This step's overlaps, in any order; a pair may be added more than once.
    void beginStep();
    void add(const Side& a, const Side& b);
    // Compares with the last step and delivers enter / stay / exit.
    void endStep();
    // `c` left the simulation; its serial is the one it had while enabled. Its overlaps end
    // now (or right after the hooks being delivered, when called from one of them).
    void removeCollider(Collider& c, uint32_t serial);
    size_t overlapCount() const { return pairs_.size(); }

private:
    struct End {
        Collider* collider;
        ObjectId id;
        uint32_t serial;
        SceneObject* bodyObject;
        ObjectId bodyId;
    };
    struct Pair {
        uint64_t key;  // lower serial in the high half
        End a, b;
        bool entered;  // its enter hooks were delivered
        // Which sides heard the enter: a hook on the first side may switch a collider off,
        // and then the second never hears of the pair (nor of its end).
        bool heardA, heardB;
    };
    enum class Hook { Enter, Stay, Exit };

    static End end(const Side& s);
    static bool current(const End& e);
    void deliver(Hook hook, const End& self, const End& other);
    void deliverPair(Hook hook, Pair& p);
    void endPairsOf(uint32_t serial);

    static constexpr size_t kReserved = 256;  // overlaps before any regrowth
    std::vector<Pair> pairs_;  // the overlaps of the last step, sorted by key
    std::vector<Pair> next_;
    std::vector<Pair> merged_;
    std::vector<Pair> exits_;
    std::vector<uint32_t> pendingRemovals_;
    std::vector<Pair> ended_;  // scratch of endPairsOf, kept to spare the heap
    int endingDepth_ = 0;      // endPairsOf calls under way
    bool delivering_ = false;
};

}  // namespace plat
