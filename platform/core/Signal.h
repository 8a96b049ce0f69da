#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace plat {

// Listeners that run, in the order added, each time the signal is raised with `Args`: the
// engine's one listener mechanism (a button's press is one). Not copied with its
// component: a copy starts with none (listeners close over the original's objects).
//
// A listener of an object that can be destroyed before the signal is added with that
// object as its owner: it runs only while the owner lives and is dropped after, so no
// listener ever reaches a destroyed object. A listener without an owner must hold nothing
// that can die first (values, or objects that outlive the signal).
template <class... Args>
class SignalOf {
public:
    using Listener = std::function<void(Args...)>;

    SignalOf() = default;
    SignalOf(const SignalOf&) {}
    SignalOf& operator=(const SignalOf&) { return *this; }

    void addListener(Listener listener) { add(Ref<Object>(), false, std::move(listener)); }
    // `owner.*method(args...)` while `owner` lives.
    template <class T>
    void addListener(T& owner, void (T::*method)(Args...)) {
        Ref<T> self(&owner);
        add(Ref<Object>(&owner), true, [self, method](Args... args) {
            if (T* o = self.get()) (o->*method)(args...);
        });
    }
    void removeAllListeners() { entries_.clear(); }
    // Listeners that would run now (those of destroyed owners do not count).
    size_t listenerCount() const {
        return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live(); }));
    }
    // By index over the count at the start, each listener held while it runs: a listener
    // may add listeners (they first run at the next raise) or remove them all (the rest of
    // this raise is skipped) without pulling the running one from under itself. Allocates
    // nothing.
    void invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
        const size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!entries_[i].live()) continue;  // its owner destroyed by an earlier listener
            const std::shared_ptr<const Listener> fn = entries_[i].fn;
            if (*fn) (*fn)(args...);
        }
    }

private:
    struct Entry {
        Ref<Object> owner;
        bool owned = false;  // runs only while `owner` lives
        std::shared_ptr<const Listener> fn;
        bool live() const { return !owned || bool(owner); }
    };
    void add(Ref<Object> owner, bool owned, Listener fn) {
        entries_.push_back({owner, owned, std::make_shared<const Listener>(std::move(fn))});
    }
    std::vector<Entry> entries_;
};

// The common case: a signal without arguments.
using Signal = SignalOf<>;

}  // namespace plat
