#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace plat {

void AnimatorSystem::add(Animator& a) {
    entries_.push_back({&a, a.objectId()});
    ++live_;
}

void AnimatorSystem::remove(Animator& a) {
    for (Entry& e : entries_) {
        if (e.animator == &a && e.id == a.objectId()) {
            e.animator = nullptr;
            holes_ = true;
            --live_;
            return;
        }
    }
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
        holes_ = false;
    }
}

}  // namespace plat
