#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace plat {

// Reflection of an enum written by name in data files ("mesh": "box"), so designers never
// write bare numbers. A type opts in with
//   template <> struct FieldTraits<MyEnum> : NamedEnumTraits<MyEnum, N> { static constexpr
//       std::array<std::string_view, N> names{...}; };
// where names[i] is the name of value i. An unknown name is refused (a load error).
template <class E, size_t N>
struct NamedEnumTraits {
    static constexpr FieldKind kind = FieldKind::String;
    template <class Self = FieldTraits<E>>
    static Value get(const E& e) {
        const auto i = static_cast<size_t>(e);
        return std::string(i < N ? Self::names[i] : std::string_view{});
    }
    template <class Self = FieldTraits<E>>
    static bool set(E& e, const Value& v) {
        if (v.is<int>()) {  // scripts and copies may pass the index
            int i = v.as<int>();
            if (i < 0 || i >= static_cast<int>(N)) return false;
            e = static_cast<E>(i);
            return true;
        }
        if (!v.is<std::string>()) return false;
        for (size_t i = 0; i < N; ++i) {
            if (Self::names[i] == v.as<std::string>()) {
                e = static_cast<E>(i);
                return true;
            }
        }
        return false;
    }
    static void copy(E& d, const E& s, const Remap&) { d = s; }
};

}  // namespace plat
