#pragma once
// What the browser build's older C++ library lacks, in one place: coroutine handles, float
// text conversion and bit casts. The desktop build uses the standard library's own; the
// fallbacks are always compiled so the desktop tests can hold them to its results, byte for
// byte (saved records written by either build are compared).
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define PLAT_STD_COROUTINE 1
#else
#include <experimental/coroutine>
#endif

#include <charconv>
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11)
#define PLAT_STD_FLOAT_CHARS 1
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace plat {

#ifdef PLAT_STD_COROUTINE
template <class P = void>
using CoroutineHandle = std::coroutine_handle<P>;
using SuspendAlways = std::suspend_always;
#else
template <class P = void>
using CoroutineHandle = std::experimental::coroutine_handle<P>;
using SuspendAlways = std::experimental::suspend_always;
#endif

struct CharsResult {
    char* ptr;
    std::errc ec;
};
struct ParseResult {
    const char* ptr;
    std::errc ec;
};

// Shortest text that reads back to the same value, in the form std::to_chars(first, last, v)
// writes: fixed or scientific, whichever is shorter (fixed on a tie), "1e+10", "-0", "inf".
CharsResult floatToCharsFallback(char* first, char* last, float v);
CharsResult floatToCharsFallback(char* first, char* last, double v);
// std::from_chars(first, last, v) with the general format: "-" but no "+", no blanks, no hex;
// result_out_of_range (v untouched) when the number overflows or underflows to zero.
ParseResult floatFromCharsFallback(const char* first, const char* last, float& v);
ParseResult floatFromCharsFallback(const char* first, const char* last, double& v);

template <class F>
CharsResult toChars(char* first, char* last, F v) {
    static_assert(std::is_floating_point_v<F>);
#ifdef PLAT_STD_FLOAT_CHARS
    const auto r = std::to_chars(first, last, v);
    return {r.ptr, r.ec};
#else
    return floatToCharsFallback(first, last, v);
#endif
}

template <class F>
ParseResult fromChars(const char* first, const char* last, F& v) {
    static_assert(std::is_floating_point_v<F>);
#ifdef PLAT_STD_FLOAT_CHARS
    const auto r = std::from_chars(first, last, v);
    return {r.ptr, r.ec};
#else
    return floatFromCharsFallback(first, last, v);
#endif
}

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                  std::is_trivially_copyable_v<To>);
    return __builtin_bit_cast(To, from);
}

}  // namespace plat
