#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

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
        for (size_t i = 0; i < n; ++i) {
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
