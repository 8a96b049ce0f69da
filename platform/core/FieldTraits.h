/*
 * Defines, for each supported field type, how reflection turns it into a Value, sets it from one
 * and copies it between objects. The compiler picks a FieldTraits specialisation from the field's
 * type, and lists apply the one of their element type. A set() that returns false leaves the field
 * as it was. Copying takes a Remap, which matters for references: they are redirected through it,
 * while plain values and shared records are simply assigned. The helpers at the end tell what a
 * list holds and what a reference points to.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace plat {

// How one C++ field type is read, written and copied by reflection.
template <class F, class = void>
struct FieldTraits;

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_same_v<F, bool>>> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Value get(const F& f) { return f; }
    static bool set(F& f, const Value& v) { return v.toBool(f); }
    static void copy(F& d, const F& s, const Remap&) { d = s; }
};

// Whole numbers, enums and floating point: read and written through int or float.
template <class F, FieldKind K, class Via>
struct NumberTraits {
    static constexpr FieldKind kind = K;
    static Value get(const F& f) { return static_cast<Via>(f); }
    static bool set(F& f, const Value& v) {
        // Has no value until the conversion succeeds, so it is read only when ok is true.
        Via x;
        bool ok;
        if constexpr (std::is_same_v<Via, int>) ok = v.toInt(x);
        else ok = v.toFloat(x);
        if (ok) f = static_cast<F>(x);
        return ok;
    }
    static void copy(F& d, const F& s, const Remap&) { d = s; }
};

// bool also counts as integral; without the exclusion it would match two specialisations and be
// ambiguous.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>>
    : NumberTraits<F, FieldKind::Int, int> {};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>>
    : NumberTraits<F, FieldKind::Float, float> {};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> : NumberTraits<F, FieldKind::Enum, int> {};

template <class F, FieldKind K>
struct PlainTraits {
    static constexpr FieldKind kind = K;
    static Value get(const F& f) { return f; }
    static bool set(F& f, const Value& v) {
        // The held type must match exactly: a number offered to a string field is refused, not
        // converted.
        if (!v.is<F>()) return false;
        f = v.as<F>();
        return true;
    }
    static void copy(F& d, const F& s, const Remap&) { d = s; }
};

template <> struct FieldTraits<std::string> : PlainTraits<std::string, FieldKind::String> {};
template <> struct FieldTraits<glm::vec2> : PlainTraits<glm::vec2, FieldKind::Vec2> {};
template <> struct FieldTraits<glm::vec3> : PlainTraits<glm::vec3, FieldKind::Vec3> {};
template <> struct FieldTraits<glm::vec4> : PlainTraits<glm::vec4, FieldKind::Vec4> {};
template <> struct FieldTraits<glm::quat> : PlainTraits<glm::quat, FieldKind::Quat> {};

// Converts a referenced object to the field's class: a scene object stands for its first
// component of that class, a component for its scene object, as editor references do.
template <class U>
U* refTarget(Object* o) {
    if (!o) return nullptr;
    // A direct match wins; the conversions below are tried only when it fails. For example, a
    // Ref<Behaviour> given a scene object takes a Behaviour found on it, and a Ref<SceneObject>
    // given a component takes its owner.
    if (auto* u = dynamic_cast<U*>(o)) return u;
    if constexpr (std::is_base_of_v<Component, U>) {
        if (auto* so = dynamic_cast<SceneObject*>(o)) return so->component<U>();
    }
    if constexpr (std::is_same_v<U, SceneObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return &c->sceneObject();
    }
    return nullptr;
}

template <class U>
struct FieldTraits<Ref<U>> {
    static constexpr FieldKind kind = FieldKind::Ref;
    static Value get(const Ref<U>& f) {
        U* p = f.get();
        if (!p) return ObjectView{};
        // The view receives the address of the Object base, whatever class U is.
        Object* o = p;
        return ObjectView{o->typeInfo(), o};
    }
    static bool set(Ref<U>& f, const Value& v) {
        if (v.is<RefValue>()) {
            Object* o = v.as<RefValue>().target;
            U* u = refTarget<U>(o);
            // A null target is valid and clears the reference. Only a real object that cannot
            // stand for a U is refused.
            if (o && !u) return false;
            f = u;
            return true;
        }
        if (v.is<ObjectView>()) {
            const auto& ov = v.as<ObjectView>();
            if (!ov.ptr) { f = nullptr; return true; }
            if (!ov.type || !ov.type->isObject()) return false;
            U* u = refTarget<U>(ov.type->asObject(ov.ptr));
            if (!u) return false;
            f = u;
            return true;
        }
        return false;
    }
    static void copy(Ref<U>& d, const Ref<U>& s, const Remap& remap) {
        U* p = s.get();
        // The remapped object comes back as a general Object, so it is converted to U again. Null
        // references skip the remap.
        d = p ? refTarget<U>(remap(p)) : nullptr;
    }
};

// A record: a plain struct registered with registerRecord, shared between users.
template <class R>
struct FieldTraits<std::shared_ptr<R>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static Value get(const std::shared_ptr<R>& f) {
        if (!f) return ObjectView{};
        // The view holds a raw pointer and does not keep the record alive.
        return ObjectView{TypeRegistry::of<R>(), f.get()};
    }
    static bool set(std::shared_ptr<R>& f, const Value& v) {
        if (v.is<RecordValue>()) {
            const auto& rv = v.as<RecordValue>();
            // static_pointer_cast checks nothing itself, so the type must be compared first. An
            // empty record has no type to compare and clears the field.
            if (rv.record && rv.type != TypeRegistry::of<R>()) return false;
            f = std::static_pointer_cast<R>(rv.record);
            return true;
        }
        if (v.is<RefValue>() && !v.as<RefValue>().target) { f.reset(); return true; }
        return false;
    }
    // Both fields then share one record, so a change made through one shows in the other.
    static void copy(std::shared_ptr<R>& d, const std::shared_ptr<R>& s, const Remap&) { d = s; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static Value get(const std::vector<E>& f) {
        ValueList l;
        l.items.reserve(f.size());
        for (const auto& e : f) l.items.push_back(FieldTraits<E>::get(e));
        return l;
    }
    static bool set(std::vector<E>& f, const Value& v) {
        if (!v.is<ValueList>()) return false;
        // Built aside and moved in at the end: if the third of five items is refused, the field
        // still has its old contents.
        std::vector<E> out(v.as<ValueList>().items.size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (!FieldTraits<E>::set(out[i], v.as<ValueList>().items[i])) return false;
        }
        f = std::move(out);
        return true;
    }
    static void copy(std::vector<E>& d, const std::vector<E>& s, const Remap& remap) {
        d.resize(s.size());
        // Goes element by element so that references in a list are remapped too; assigning the
        // whole vector would leave them at the source's targets.
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::copy(d[i], s[i], remap);
    }
};

// For a field that is not a list, type is void and kind is only a filler.
template <class F>
struct ListElement { static constexpr FieldKind kind = FieldKind::Int; using type = void; };
template <class E>
struct ListElement<std::vector<E>> {
    static constexpr FieldKind kind = FieldTraits<E>::kind;
    using type = E;
};

template <class F>
struct RefTargetOf { using type = void; };
template <class U>
struct RefTargetOf<Ref<U>> { using type = U; };
template <class R>
struct RefTargetOf<std::shared_ptr<R>> { using type = R; };
// Looks through the list to its element: a vector of Ref<Collider> gives Collider, a vector of int
// gives void.
template <class E>
struct RefTargetOf<std::vector<E>> { using type = typename RefTargetOf<E>::type; };

}  // namespace plat
