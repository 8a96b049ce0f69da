#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace plat {

class Animator;

// Steps every enabled animator in the animation phase, in the order they were enabled.
// Animators enabled during the phase start in the next frame; ones disabled during it are
// skipped from then on.
class AnimatorSystem : public System {
public:
    void add(Animator& a);
    void remove(Animator& a);
    size_t count() const { return live_; }
    void animate(float frameSeconds) override;

private:
    struct Entry {
        Animator* animator;
        ObjectId id;
    };
    std::vector<Entry> entries_;
    size_t live_ = 0;
    bool holes_ = false;
};

}  // namespace plat
