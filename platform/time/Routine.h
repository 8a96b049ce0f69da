#pragma once
#include <exception>
#include <utility>

#include "platform/core/Portable.h"
#include "platform/time/RoutineFramePool.h"

namespace plat {

// A routine: a coroutine started on a Behaviour that waits game seconds or frames between
// its steps. States: suspended (waiting) → resumed by the scheduler → finished; stopping a
// finished or stopped routine does nothing.
class Routine {
public:
    enum class Wait { None, Seconds, Frame };
    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0;
        Routine get_return_object() {
            return Routine(CoroutineHandle<promise_type>::from_promise(*this));
        }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames are recycled: starting a routine during play costs no heap allocation.
        static void* operator new(std::size_t bytes) { return RoutineFramePool::allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            RoutineFramePool::release(frame, bytes);
        }
    };
    using Handle = CoroutineHandle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// co_await WaitSeconds{s}: resumes once s seconds of game time have passed (never in the
// frame it started, so a wait of 0 is one frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
    void await_resume() const noexcept {}
};

}  // namespace plat
