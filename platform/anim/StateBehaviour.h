#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Reflector.h"

namespace plat {

class Animator;
struct AnimatorStateView;

// Game code attached to a state of an animator controller: one instance per state per
// animator, made when the animator takes its controller, with the field values the
// controller file gives. The animator calls these in its behaviour phase of the frame:
// exits of states left this frame, then entries, then one update per active state (the
// state being faded out included) on every frame with game time passing.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onEnterState(Animator& animator, const AnimatorStateView& state) {}
    virtual void onStateFrame(Animator& animator, const AnimatorStateView& state) {}
    virtual void onLeaveState(Animator& animator, const AnimatorStateView& state) {}

    // A registered class, as controller files name it in a state's "behaviours".
    struct Type {
        const TypeInfo* info = nullptr;  // fields for the controller file
        std::function<std::unique_ptr<StateBehaviour>()> create;
        // The pointer that the type's FieldInfo accessors expect for an instance.
        std::function<void*(StateBehaviour*)> self;
    };
    static const Type* findType(std::string_view name);
    static void addType(Type type);
};

// Registers a state behaviour class under its game name; call from a static initialiser in
// the class's source file: `static const bool registered = plat::registerStateBehaviour<X>("X");`
template <class T>
bool registerStateBehaviour(const char* name) {
    static_assert(std::is_base_of_v<StateBehaviour, T> && !std::is_base_of_v<Object, T>);
    TypeInfo& info = TypeRegistry::add(name, typeid(T));
    Reflector<T> r(info);
    T::reflect(r);
    StateBehaviour::addType({&info, [] { return std::unique_ptr<StateBehaviour>(new T()); },
                             [](StateBehaviour* b) { return static_cast<void*>(static_cast<T*>(b)); }});
    return true;
}

}  // namespace plat
