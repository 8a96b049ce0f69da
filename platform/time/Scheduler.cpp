/*
 * Keeps three lists of pending work, for routines, named calls and destructions, and runs what is
 * due in step. Each entry pairs a raw pointer with an object id, and the id is tested with
 * Object::alive before step follows the pointer. Due times are absolute game seconds taken from
 * the current Clock when the work was requested. Routines go first, so a call with no delay
 * requested by a routine can run later in the same step.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <set>

#include "platform/core/TypeInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectHost.h"
#include "platform/core/SceneObject.h"
#include "platform/time/Clock.h"
#include "platform/services/Log.h"

namespace plat {

Scheduler::Scheduler() {
    // Room for a busy level's pending work, so asking for a call during play does not allocate.
    calls_.reserve(kReserved);
    routines_.reserve(kReserved);
    doomed_.reserve(kReserved);
    dueCalls_.reserve(kReserved);
}

Scheduler::~Scheduler() { clear(); }

// Routine handles do not own their frames, so each must be destroyed by hand before the list is
// emptied.
void Scheduler::clear() {
    for (auto& r : routines_) {
        if (r.h) r.h.destroy();
    }
    routines_.clear();
    calls_.clear();
    doomed_.clear();
}

// Stores an absolute due time: 1.5 seconds requested at 10.0 is due at 11.5. A negative delay
// counts as 0.
void Scheduler::callLater(Behaviour& b, const std::string& method, float seconds) {
    double now = Clock::current().gameSeconds;
    calls_.push_back(Call{b.objectId(), &b, method, now + std::max(0.f, seconds)});
}

void Scheduler::cancelCalls(const Behaviour& b, const std::string* method) {
    std::erase_if(calls_, [&](const Call& c) {
        return c.id == b.objectId() && (!method || c.method == *method);
    });
}

bool Scheduler::isCallPending(const Behaviour& b, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.id == b.objectId() && c.method == method;
    });
}

// Takes the frame out of the Routine, whose destructor would otherwise destroy it here. A routine
// that finishes without waiting is already destroyed by resume and never enters the list.
void Scheduler::startRoutine(Behaviour& b, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    Running r{b.objectId(), &b, &b.sceneObject(), h, 0, 0};
    const Clock& clock = Clock::current();
    if (resume(r, clock)) routines_.push_back(r);
}

// Runs one leg of the routine and destroys its frame if that leg was the last. Otherwise the new
// wait is measured from now. It changes only the record passed in, so the caller must store that
// record.
bool Scheduler::resume(Running& r, const Clock& clock) {
    r.h.promise().wait = Routine::Wait::None;
    r.h.resume();
    if (r.h.done()) {
        r.h.destroy();
        r.h = {};
        return false;
    }
    r.waitFrame = clock.frameCount;
    r.dueAt = clock.gameSeconds + r.h.promise().seconds;
    return true;
}

void Scheduler::stopRoutines(const SceneObject& obj, const Behaviour* only) {
    for (auto& r : routines_) {
        if (r.h && r.object == &obj && (!only || r.owner == only)) {
            // The handle is destroyed in step(); a routine may be stopping itself right now.
            r.ownerId = ObjectId{};
        }
    }
}

size_t Scheduler::runningRoutines() const {
    return std::count_if(routines_.begin(), routines_.end(),
                         [](const Running& r) { return r.h && Object::alive(r.ownerId); });
}

void Scheduler::destroyLater(SceneObject* obj, float seconds) {
    doomed_.push_back(Doomed{obj->objectId(), obj, Clock::current().gameSeconds + seconds});
}

void Scheduler::destroyLater(Component* c, float seconds) {
    doomed_.push_back(Doomed{c->objectId(), c, Clock::current().gameSeconds + seconds});
}

void Scheduler::step(ObjectHost& host, const Clock& clock) {

    // Routines: a routine started or resumed during this pass waits at least to the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Works on a copy, because the resumed routine may start others and make routines_
        // reallocate.
        Running r = routines_[i];
        if (!r.h) continue;
        // An inactive scene object ends its routines rather than holding them, so activating it
        // again does not bring them back.
        if (!Object::alive(r.ownerId) || !r.owner->sceneObject().activeInWorld()) {
            r.h.destroy();
            routines_[i].h = {};
            continue;
        }
        bool due = false;
        if (r.waitFrame < clock.frameCount) {
            auto wait = r.h.promise().wait;
            // The slack absorbs rounding in the summed clock: a wait due at 10.5 is met at
            // 10.4999999995.
            due = wait == Routine::Wait::Frame ||
                  (wait == Routine::Wait::Seconds && clock.gameSeconds >= r.dueAt - 1e-9);
        }
        if (!due) continue;
        bool running = resume(r, clock);
        routines_[i] = running ? r : Running{};
    }
    // Ended entries were only emptied during the pass, since erasing them there would have shifted
    // the indices still to visit.
    std::erase_if(routines_, [](const Running& r) { return !r.h; });

    // Delayed calls due now, in the order they were asked for.
    dueCalls_.clear();
    // Due calls are copied out before any of them runs, because a called method may request new
    // ones and grow calls_. Those new ones wait for a later step.
    std::erase_if(calls_, [&](const Call& c) {
        if (!Object::alive(c.id)) return true;
        if (clock.gameSeconds + 1e-9 < c.dueAt) return false;
        dueCalls_.push_back(c);
        return true;
    });
    // Stable insertion sort: the calls come nearly in order, and std::stable_sort would take
    // a heap buffer every frame.
    for (size_t i = 1; i < dueCalls_.size(); ++i) {
        // The strict comparison keeps equal times in request order: 5.0, 4.9, 5.0 becomes 4.9,
        // then the first 5.0, then the second.
        for (size_t j = i; j > 0 && dueCalls_[j].dueAt < dueCalls_[j - 1].dueAt; --j) {
            std::swap(dueCalls_[j], dueCalls_[j - 1]);
        }
    }
    for (const Call& c : dueCalls_) {
        // An earlier call in this same pass may have destroyed the target.
        if (!Object::alive(c.id)) continue;
        const TypeInfo* type = c.target->typeInfo();
        const MethodInfo* m = type ? type->method(c.method) : nullptr;
        if (!m || m->arity != 0) {
            Log::warn("delayed call: " + (type ? type->name() : std::string("?")) + " on '" +
                      c.target->sceneObject().name + "' has no method '" + c.method +
                      "' without arguments; register it in reflect()");
            continue;
        }
        Value ignored;
        m->call(static_cast<Object*>(c.target), {}, ignored);
    }

    // Delayed destructions.
    for (size_t i = 0; i < doomed_.size();) {
        Doomed d = doomed_[i];
        if (!Object::alive(d.id)) {
            // The last entry fills the gap, so i stays put to examine it next. The order of the
            // list is not kept.
            doomed_[i] = doomed_.back();
            doomed_.pop_back();
            continue;
        }
        if (clock.gameSeconds + 1e-9 >= d.dueAt) {
            // The entry leaves the list before destroy runs, so the list is already consistent if
            // that call leads to another destroyLater.
            doomed_[i] = doomed_.back();
            doomed_.pop_back();
            if (auto* so = dynamic_cast<SceneObject*>(d.target)) host.destroy(so, 0);
            else host.destroy(static_cast<Component*>(d.target), 0);
            continue;
        }
        ++i;
    }
}

}  // namespace plat
