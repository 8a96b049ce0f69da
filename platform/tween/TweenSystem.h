#pragma once
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/tween/Ease.h"

namespace plat {

class Image;
class Transform;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // forward, then back, then forward…
};

// The property a tween drives.
enum class TweenProperty { Scale, LocalPosition, LocalRotation, Rotation, FillAmount };

// Runs every tween of the world in the tween phase, on game time (nothing moves at time
// scale 0). A tween takes its start value from the target when it is made; it ends when its
// loops are done (the end value set exactly, then its completion callback), when it is
// killed (left where it is, no callback) or when its target is destroyed (silently).
// Tweens made during the phase (in a completion callback) start in the next one.
// Game code uses the Tween handle; this is the store behind it.
class TweenSystem : public System {
public:
    struct Handle {
        uint32_t index = 0;
        uint32_t generation = 0;  // 0: no tween
        uint32_t system = 0;      // which world's system made it
    };

    TweenSystem();

    Handle start(TweenProperty property, Object& target, const glm::vec4& to, const glm::quat& toRotation,
                 float seconds);

    bool isActive(Handle h) const { return find(h) != nullptr; }
    bool isPaused(Handle h) const;
    void setPaused(Handle h, bool paused);
    void setEase(Handle h, Ease e);
    void setLoops(Handle h, int loops, LoopType type);
    void setOnComplete(Handle h, std::function<void()> fn);
    void kill(Handle h);
    // Kills the tweens driving `target` (a Transform or an Image), or, given a scene object,
    // those driving any of its components; returns how many.
    int killTweensOf(const Object& target);
    int killAll();
    size_t activeCount() const { return live_; }

    void tween(float frameSeconds) override;

private:
    struct Data {
        uint32_t generation = 1;
        bool live = false;
        bool paused = false;
        TweenProperty property = TweenProperty::Scale;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;  // -1: endless
        int loopsDone = 0;
        float seconds = 0;   // one loop [Limit: >= 0]
        double loopTime = 0;  // seconds into the current loop (double: frames sum exactly enough)
        Object* target = nullptr;
        ObjectId targetId;
        ObjectId ownerId;  // the target's scene object
        glm::vec4 from{0}, to{0};  // vectors in xyz, a fill in x
        glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
        std::function<void()> onComplete;
    };

    Data* find(Handle h);
    const Data* find(Handle h) const;
    void release(uint32_t index);
    // Writes the value at eased progress `p` (0 start, 1 end) to a live target.
    static void apply(Data& d, float p);

    uint32_t serial_;  // tells this world's handles from those of an earlier world
    static constexpr size_t kReserved = 256;  // tweens alive at once before any regrowth
    std::vector<Data> slots_;
    std::vector<uint32_t> free_;
    std::vector<Handle> active_;  // in creation order; dead ones dropped after each phase
    size_t live_ = 0;
    bool holes_ = false;  // active_ holds released tweens
};

}  // namespace plat
