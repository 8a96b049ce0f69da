#pragma once
#include <cassert>
#include <tuple>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTraits.h"

namespace plat {

namespace detail {

template <class T>
T* self(void* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<T*>(static_cast<Object*>(p));
    } else {
        return static_cast<T*>(p);
    }
}

template <class T>
const T* self(const void* p) {
    return self<T>(const_cast<void*>(p));
}

template <class A>
bool argFrom(const Value& v, A& out) {
    if constexpr (std::is_same_v<A, std::string>) {
        if (!v.is<std::string>()) return false;
        out = v.as<std::string>();
        return true;
    } else {
        return FieldTraits<A>::set(out, v);
    }
}

template <class A>
bool argFrom(const Value& v, A*& out) {
    Object* o = nullptr;
    if (v.is<RefValue>()) o = v.as<RefValue>().target;
    else if (v.is<ObjectView>() && v.as<ObjectView>().type && v.as<ObjectView>().type->isObject())
        o = v.as<ObjectView>().type->asObject(v.as<ObjectView>().ptr);
    else return false;
    out = refTarget<A>(o);
    return o == nullptr || out != nullptr;
}

template <class R>
Value resultOf(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_pointer_v<D>) {
        if (!r) return ObjectView{};
        Object* o = r;
        return ObjectView{o->typeInfo(), o};
    } else {
        return FieldTraits<D>::get(r);
    }
}

template <class T, class Fn, class... A, size_t... I>
bool invoke(T* obj, Fn fn, [[maybe_unused]] std::span<const Value> args, Value& result, std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> converted;
    if (!(argFrom(args[I], std::get<I>(converted)) && ...)) return false;
    using R = decltype((obj->*fn)(std::get<I>(converted)...));
    if constexpr (std::is_void_v<R>) {
        (obj->*fn)(std::get<I>(converted)...);
        result = Value{};
    } else {
        result = resultOf((obj->*fn)(std::get<I>(converted)...));
    }
    return true;
}

template <class T, class... A, class Fn, size_t... I>
bool invokeFree(T& obj, Fn fn, [[maybe_unused]] std::span<const Value> args, Value& result, std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> converted;
    if (!(argFrom(args[I], std::get<I>(converted)) && ...)) return false;
    using R = decltype(fn(obj, std::get<I>(converted)...));
    if constexpr (std::is_void_v<R>) {
        fn(obj, std::get<I>(converted)...);
        result = Value{};
    } else {
        result = resultOf(fn(obj, std::get<I>(converted)...));
    }
    return true;
}

}  // namespace detail

// Describes one class to the registry: its fields, properties and methods by name.
template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    template <class F>
    Reflector& field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<F>::kind;
        f.elementKind = ListElement<F>::kind;
        f.refType = typeid(typename RefTargetOf<F>::type);
        f.get = [member](void* p) { return FieldTraits<F>::get(detail::self<T>(p)->*member); };
        f.set = [member](void* p, const Value& v) {
            return FieldTraits<F>::set(detail::self<T>(p)->*member, v);
        };
        f.copy = [member](void* d, const void* s, const Remap& remap) {
            FieldTraits<F>::copy(detail::self<T>(d)->*member, detail::self<T>(s)->*member, remap);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // A reference the component cannot work without (an editor reference it uses unchecked):
    // a scene or template file that leaves it unset is refused at load with one message
    // naming the file, the JSON path and the field, instead of crashing in play.
    template <class F>
    Reflector& required(const char* name, F T::*member) {
        field(name, member);
        info_.fields_.back().isSet = [member](void* p) { return bool(detail::self<T>(p)->*member); };
        return *this;
    }

    // A whole number that only takes values in [lo, hi]: scene and record files, scripts and
    // copies that name another value are refused, so a counter the game raises from there
    // cannot be pushed past what it can hold.
    template <class F>
        requires(std::is_integral_v<F> && !std::is_same_v<F, bool>)
    Reflector& field(const char* name, F T::*member, F lo, F hi) {
        field(name, member);
        FieldInfo& f = info_.fields_.back();
        f.limit = std::to_string(lo) + " … " + std::to_string(hi);
        f.set = [member, lo, hi](void* p, const Value& v) {
            int x;
            if (!v.toInt(x) || x < lo || x > hi) return false;
            detail::self<T>(p)->*member = static_cast<F>(x);
            return true;
        };
        return *this;
    }

    // A computed value, read through a getter and (when given) written through a setter.
    // Getters and setters are member functions or callables taking T&.
    template <class G>
    Reflector& property(const char* name, G getter) {
        return addProperty(name, getter, nullptr);
    }
    template <class G, class S>
    Reflector& property(const char* name, G getter, S setter) {
        return addProperty(name, getter, setter);
    }

    template <class R, class... A>
    Reflector& method(const char* name, R (T::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.call = [fn](void* p, std::span<const Value> args, Value& result) {
            if (args.size() != sizeof...(A)) return false;
            return detail::invoke<T, decltype(fn), A...>(detail::self<T>(p), fn, args, result,
                                                         std::index_sequence_for<A...>{});
        };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    // A method written as a free function of the object.
    template <class R, class... A>
    Reflector& method(const char* name, R (*fn)(T&, A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.call = [fn](void* p, std::span<const Value> args, Value& result) {
            if (args.size() != sizeof...(A)) return false;
            return detail::invokeFree<T, A...>(*detail::self<T>(p), fn, args, result,
                                               std::index_sequence_for<A...>{});
        };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    // A static member function, callable by name on any object of the class.
    template <class R, class... A>
    Reflector& staticMethod(const char* name, R (*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.call = [fn](void* p, std::span<const Value> args, Value& result) {
            if (args.size() != sizeof...(A)) return false;
            auto ignoringObject = [fn](T&, auto&&... a) { return fn(a...); };
            return detail::invokeFree<T, A...>(*detail::self<T>(p), ignoringObject, args, result,
                                               std::index_sequence_for<A...>{});
        };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    // Names a registered base other than the default (Behaviour or Component).
    template <class B>
    Reflector& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType_ = typeid(B);
        return *this;
    }

private:
    template <class G, class S>
    Reflector& addProperty(const char* name, G getter, S setter) {
        FieldInfo f;
        f.name = name;
        f.isProperty = true;
        auto read = [getter](T& t) -> decltype(auto) { return std::invoke(getter, t); };
        using V = std::decay_t<decltype(read(std::declval<T&>()))>;
        if constexpr (std::is_pointer_v<V>) {
            f.kind = FieldKind::Ref;
        } else {
            f.kind = FieldTraits<V>::kind;
        }
        f.get = [read](void* p) { return detail::resultOf(read(*detail::self<T>(p))); };
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            f.readOnly = true;
        } else {
            f.set = [setter](void* p, const Value& v) {
                V x{};
                if constexpr (!std::is_pointer_v<V>) {
                    if (!FieldTraits<V>::set(x, v)) return false;
                }
                std::invoke(setter, *detail::self<T>(p), x);
                return true;
            };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    TypeInfo& info_;
};

template <class T>
constexpr uint32_t overriddenHooks() {
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        using B = Behaviour;
        if constexpr (!std::is_same_v<decltype(&T::onFirstFrame), void (B::*)()>) m |= kHookFirstFrame;
        if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (B::*)()>) m |= kHookPhysicsStep;
        if constexpr (!std::is_same_v<decltype(&T::onFrame), void (B::*)()>) m |= kHookFrame;
        if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), void (B::*)()>) m |= kHookAfterFrame;
        using TriggerHook = void (B::*)(Collider&);
        if constexpr (!std::is_same_v<decltype(&T::onContactBegin), TriggerHook> ||
                      !std::is_same_v<decltype(&T::onContactStay), TriggerHook> ||
                      !std::is_same_v<decltype(&T::onContactEnd), TriggerHook>)
            m |= kHookTrigger;
    }
    return m;
}

// Registers a component class under its game name; call from a static initialiser in the
// class's source file: `static const bool registered = plat::registerComponent<X>("X");`
template <class T>
bool registerComponent(const char* name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = TypeRegistry::add(name, typeid(T));
    info.isObject_ = true;
    info.hooks_ = overriddenHooks<T>();
    if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<T, Behaviour>) {
        info.baseType_ = typeid(Behaviour);
    } else if constexpr (!std::is_same_v<T, Component>) {
        info.baseType_ = typeid(Component);
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createComponent_ = [] { return static_cast<Component*>(new T()); };
    }
    Reflector<T> r(info);
    T::reflect(r);
    return true;
}

// Registers a plain record type (a data asset such as a character's stats).
template <class T>
bool registerRecord(const char* name) {
    TypeInfo& info = TypeRegistry::add(name, typeid(T));
    info.createRecord_ = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    info.cloneRecord_ = [](const void* src) {
        return std::static_pointer_cast<void>(std::make_shared<T>(*static_cast<const T*>(src)));
    };
    Reflector<T> r(info);
    T::reflect(r);
    return true;
}

}  // namespace plat
