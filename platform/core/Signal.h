#pragma once
#include <functional>
#include <vector>

namespace plat {

// Listeners that run, in the order added, each time the signal is raised. Not copied with
// its component: a copy starts with none (listeners close over the original's objects).
class Signal {
public:
    using Listener = std::function<void()>;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // A listener added while the signal runs first runs at the next raise.
    void invoke();

private:
    std::vector<Listener> listeners_;
};

}  // namespace plat
