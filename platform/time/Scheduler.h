#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/time/Routine.h"

namespace plat {

class Behaviour;
class SceneObject;
class Component;
class ObjectHost;
struct Clock;

// Delayed calls by method name, routines and delayed destructions, all on game time.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void callLater(Behaviour& b, const std::string& method, float seconds);
    // All calls of b, or only those of one method.
    void cancelCalls(const Behaviour& b, const std::string* method);
    bool isCallPending(const Behaviour& b, const std::string& method) const;

    // Runs the routine at once up to its first wait.
    void startRoutine(Behaviour& b, Routine routine);
    // Routines of every behaviour on obj, or only of `only`.
    void stopRoutines(const SceneObject& obj, const Behaviour* only = nullptr);

    void destroyLater(SceneObject* obj, float seconds);
    void destroyLater(Component* c, float seconds);

    // Phase 5 of the frame: routines due, calls due, destructions due.
    void step(ObjectHost& host, const Clock& clock);
    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const;
    void clear();

private:
    struct Call {
        ObjectId id;
        Behaviour* target;
        std::string method;
        double dueAt;
    };
    struct Running {
        ObjectId ownerId;
        Behaviour* owner;
        const SceneObject* object;
        Routine::Handle h;
        double dueAt;
        uint64_t waitFrame;
    };
    struct Doomed {
        ObjectId id;
        Object* target;
        double dueAt;
    };
    bool resume(Running& r, const Clock& clock);  // false when finished

    static constexpr size_t kReserved = 256;  // calls and routines pending before any regrowth
    std::vector<Call> calls_;
    std::vector<Running> routines_;
    std::vector<Doomed> doomed_;
    std::vector<Call> dueCalls_;  // reused each frame
};

}  // namespace plat
