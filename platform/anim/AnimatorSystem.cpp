#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Transform.h"

namespace plat {

void AnimatorSystem::add(Animator& a) {
    a.listSlot_ = static_cast<int>(entries_.size());
    entries_.push_back({&a, a.objectId()});
    ++live_;
}

// The animator knows its index: leaving costs no search, so unloading is linear.
void AnimatorSystem::remove(Animator& a) {
    const int slot = a.listSlot_;
    if (slot < 0 || slot >= static_cast<int>(entries_.size()) || entries_[slot].animator != &a) return;
    entries_[slot].animator = nullptr;
    a.listSlot_ = -1;
    holes_ = true;
    --live_;
}

void AnimatorSystem::animate(float frameSeconds) {
    if (frameSeconds > 0) {
        const size_t n = entries_.size();
        // The live animator k entries on, else null.
        auto liveAt = [&](size_t k) -> const Animator* {
            return k < n && entries_[k].animator && Object::alive(entries_[k].id) ? entries_[k].animator : nullptr;
        };
        for (size_t i = 0; i < n; ++i) {
            // The animator first, then its lists of parameters and bones once it is in cache,
            // then the bones it will pose (their list is in cache by then).
            if (i + kPrefetchAhead < n) prefetchObject(entries_[i + kPrefetchAhead].animator);
            if (const Animator* a = liveAt(i + kPrefetchAhead / 2)) {
                prefetch(a->params_.data());
                prefetch(a->bones_.data());
            }
            if (const Animator* a = liveAt(i + 2)) {
                for (const Ref<Transform>& bone : a->bones_) prefetch(bone.get());
            }
            Entry e = entries_[i];
            if (e.animator && Object::alive(e.id)) e.animator->step(frameSeconds);
        }
    }
    if (holes_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.animator || !Object::alive(e.id); });
        for (size_t i = 0; i < entries_.size(); ++i) entries_[i].animator->listSlot_ = static_cast<int>(i);
        holes_ = false;
    }
}

}  // namespace plat
