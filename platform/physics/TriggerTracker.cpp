#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"

namespace plat {

TriggerTracker::End TriggerTracker::end(const Side& s) {
    End e{s.collider, s.collider->objectId(), s.collider->serial_, s.bodyObject, {}};
    if (s.bodyObject) e.bodyId = s.bodyObject->objectId();
    return e;
}

bool TriggerTracker::current(const End& e) {
    return Object::alive(e.id) && e.collider->serial_ == e.serial;
}

TriggerTracker::TriggerTracker() {
    // Room for a busy level's overlaps, so a new contact during play does not allocate.
    for (auto* list : {&pairs_, &next_, &merged_, &exits_, &ended_}) list->reserve(kReserved);
    pendingRemovals_.reserve(kReserved);
}

void TriggerTracker::beginStep() { next_.clear(); }

void TriggerTracker::add(const Side& a, const Side& b) {
    End ea = end(a), eb = end(b);
    if (ea.serial == eb.serial) return;
    if (ea.serial > eb.serial) std::swap(ea, eb);
    next_.push_back({(uint64_t(ea.serial) << 32) | eb.serial, ea, eb, false, false, false});
}

void TriggerTracker::endStep() {
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(next_.begin(), next_.end(), byKey);
    next_.erase(std::unique(next_.begin(), next_.end(),
                            [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                next_.end());

    // Merge last step's pairs with this step's: only in next = enter, in both = stay,
    // only in last = exit. The merged list is kept aside so hooks see a settled state.
    merged_.clear();
    exits_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < next_.size()) {
        if (j == next_.size() || (i < pairs_.size() && pairs_[i].key < next_[j].key)) {
            exits_.push_back(pairs_[i++]);
        } else if (i == pairs_.size() || next_[j].key < pairs_[i].key) {
            merged_.push_back(next_[j++]);
        } else {
            Pair p = next_[j++];
            const Pair& last = pairs_[i++];
            p.entered = last.entered;
            p.heardA = last.heardA;
            p.heardB = last.heardB;
            merged_.push_back(p);
        }
    }
    pairs_.swap(merged_);

    delivering_ = true;
    for (Pair& p : exits_) {
        if (p.entered) deliverPair(Hook::Exit, p);
    }
    for (size_t k = 0; k < pairs_.size(); ++k) {
        Pair& p = pairs_[k];
        if (!current(p.a) || !current(p.b)) continue;
        if (!p.entered) {
            p.entered = true;
            deliverPair(Hook::Enter, p);
            // An enter hook may have switched either collider off.
            if (!current(p.a) || !current(p.b)) continue;
        }
        deliverPair(Hook::Stay, p);
    }
    delivering_ = false;
    // Colliders switched off by the hooks above: their overlaps end now.
    while (!pendingRemovals_.empty()) {
        uint32_t serial = pendingRemovals_.back();
        pendingRemovals_.pop_back();
        endPairsOf(serial);
    }
}

void TriggerTracker::removeCollider(Collider& c, uint32_t serial) {
    if (serial == 0) return;
    if (delivering_) {
        pendingRemovals_.push_back(serial);
        return;
    }
    endPairsOf(serial);
}

void TriggerTracker::endPairsOf(uint32_t serial) {
    // Taken out first, so hooks that switch more colliders off find a consistent list.
    // The scratch list is free unless this call is nested in another's hooks.
    std::vector<Pair> nested;
    std::vector<Pair>& ended = endingDepth_ == 0 ? ended_ : nested;
    ended.clear();
    auto out = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
        if (p.a.serial != serial && p.b.serial != serial) return false;
        ended.push_back(p);
        return true;
    });
    pairs_.erase(out, pairs_.end());
    bool outer = !delivering_;
    delivering_ = true;
    ++endingDepth_;
    for (Pair& p : ended) {
        if (p.entered) deliverPair(Hook::Exit, p);
    }
    --endingDepth_;
    if (outer) {
        delivering_ = false;
        while (!pendingRemovals_.empty()) {
            uint32_t s = pendingRemovals_.back();
            pendingRemovals_.pop_back();
            endPairsOf(s);
        }
    }
}

void TriggerTracker::deliverPair(Hook hook, Pair& p) {
    // An exit still names a collider that is being switched off or destroyed: it is alive
    // until the end of this call, so only liveness is checked.
    if (!Object::alive(p.a.id) || !Object::alive(p.b.id)) return;
    switch (hook) {
        case Hook::Enter:
            p.heardA = true;
            deliver(hook, p.a, p.b);
            if (!current(p.a) || !current(p.b)) return;
            p.heardB = true;
            deliver(hook, p.b, p.a);
            return;
        case Hook::Stay:
            deliver(hook, p.a, p.b);
            if (current(p.a) && current(p.b)) deliver(hook, p.b, p.a);
            return;
        case Hook::Exit:
            if (p.heardA) deliver(hook, p.a, p.b);
            if (p.heardB) deliver(hook, p.b, p.a);
            return;
    }
}

void TriggerTracker::deliver(Hook hook, const End& self, const End& other) {
    Collider& otherCollider = *other.collider;
    auto callAll = [&](SceneObject& o) {
        if (o.isDestroying() || !o.activeInWorld()) return;
        // By index: a hook may add components to the object.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            // Registered types say whether they listen; only unregistered ones are probed.
            const TypeInfo* type = c->typeInfo();
            if (type && !(type->hooks() & kHookTrigger)) continue;
            auto* b = type ? static_cast<Behaviour*>(c) : dynamic_cast<Behaviour*>(c);
            if (!b || !b->enabled()) continue;
            switch (hook) {
                case Hook::Enter: b->onContactBegin(otherCollider); break;
                case Hook::Stay: b->onContactStay(otherCollider); break;
                case Hook::Exit: b->onContactEnd(otherCollider); break;
            }
        }
    };
    callAll(self.collider->sceneObject());
    if (self.bodyObject && Object::alive(self.bodyId)) callAll(*self.bodyObject);
}

}  // namespace plat
