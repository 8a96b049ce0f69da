#pragma once
#include <cassert>
#include <type_traits>

#include "platform/core/Object.h"

namespace plat {

// The way one object refers to another across frames. Tests false once the target is
// destroyed (at the end of the frame its destruction was asked for), never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), id_(target ? target->objectId() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return Object::alive(id_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a dead or empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    ObjectId id_;
};

}  // namespace plat
