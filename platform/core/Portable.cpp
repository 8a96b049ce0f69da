#include "platform/core/Portable.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace plat {
namespace {

template <class F>
F parseWithC(const char* text) {
    if constexpr (std::is_same_v<F, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Significant digits (no leading or trailing zeros) and the decimal exponent of the first:
// v == 0.d1d2d3... × 10^(exponent + 1).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal split(const char* sci) {
    // sci is "d.ddde±XX" or "de±XX" as printf's %e writes it.
    Decimal d;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The value the digits stand for, read back as F.
template <class F>
F valueOf(const Decimal& d) {
    std::string s = d.digits;
    s += 'e';
    s += std::to_string(d.exponent - int(d.digits.size()) + 1);
    return parseWithC<F>(s.c_str());
}

// Moves the last digit one step up or down; carries and borrows adjust the exponent.
bool nudge(Decimal& d, int step) {
    std::string& s = d.digits;
    int i = int(s.size()) - 1;
    if (step > 0) {
        while (i >= 0 && s[size_t(i)] == '9') s[size_t(i--)] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[size_t(i)];
        }
    } else {
        while (i >= 0 && s[size_t(i)] == '0') s[size_t(i--)] = '9';
        if (i < 0) return false;
        --s[size_t(i)];
        if (s[0] == '0') {
            if (s.size() == 1) return false;
            s.erase(s.begin());
            s.push_back('9');
            --d.exponent;
        }
    }
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    return true;
}

// The shortest digits that read back to v; of several that do, the one nearest v.
template <class F>
Decimal shortest(F v) {
    constexpr int maxDigits = std::numeric_limits<F>::max_digits10;
    char buf[64];
    for (int n = 1; n <= maxDigits; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, double(v));
        const Decimal nearest = split(buf);
        if (valueOf<F>(nearest) == v) return nearest;
        // Just above a power of two the values below v lie closer together than those above,
        // so a neighbour of the nearest n-digit number may read back where the nearest does not.
        for (int step : {-1, 1}) {
            Decimal other = nearest;
            if (other.digits.size() < size_t(n)) other.digits.append(size_t(n) - other.digits.size(), '0');
            if (nudge(other, step) && other.digits.size() <= size_t(n) && valueOf<F>(other) == v) return other;
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, double(v));
    return split(buf);
}

// A whole number wider than its shortest digits is written exactly ("134217728", not
// "134217730"), as the standard library does.
template <class F>
std::string fixedForm(const Decimal& d, F v) {
    const int n = int(d.digits.size());
    if (d.exponent >= 0) {
        if (n <= d.exponent + 1) {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.0f", double(v));
            return buf;
        }
        std::string s = d.digits;
        s.insert(size_t(d.exponent + 1), 1, '.');
        return s;
    }
    std::string s(size_t(-d.exponent + 1), '0');
    s[1] = '.';
    s += d.digits;
    return s;
}

std::string scientificForm(const Decimal& d) {
    std::string s = d.digits;
    if (s.size() > 1) s.insert(1, 1, '.');
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    s += e;
    return s;
}

CharsResult put(char* first, char* last, const std::string& s) {
    if (last - first < std::ptrdiff_t(s.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

template <class F>
CharsResult format(char* first, char* last, F v) {
    std::string text = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) {
        text += "nan";
    } else if (std::isinf(v)) {
        text += "inf";
    } else if (v == 0) {
        text += '0';
    } else {
        const Decimal d = shortest(std::fabs(v));
        const std::string fixed = fixedForm(d, std::fabs(v)), scientific = scientificForm(d);
        text += scientific.size() < fixed.size() ? scientific : fixed;
    }
    return put(first, last, text);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

template <class F>
ParseResult parse(const char* first, const char* last, F& v) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWithNoCase(p, last, "inf")) {
        const char* end = startsWithNoCase(p, last, "infinity") ? p + 8 : p + 3;
        v = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return {end, std::errc()};
    }
    if (startsWithNoCase(p, last, "nan")) {
        const char* end = p + 3;
        // nan(chars): the parenthesised part belongs to the number only when it closes.
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        v = negative ? -std::numeric_limits<F>::quiet_NaN() : std::numeric_limits<F>::quiet_NaN();
        return {end, std::errc()};
    }
    bool nonzero = false, anyDigit = false;
    for (; p != last && isDigit(*p); ++p) {
        anyDigit = true;
        nonzero |= *p != '0';
    }
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p) {
            anyDigit = true;
            nonzero |= *p != '0';
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    const std::string text(first, p);
    errno = 0;
    const F parsed = parseWithC<F>(text.c_str());
    if (std::isinf(parsed) || (parsed == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    v = parsed;
    return {p, std::errc()};
}

}  // namespace

CharsResult floatToCharsFallback(char* first, char* last, float v) { return format(first, last, v); }
CharsResult floatToCharsFallback(char* first, char* last, double v) { return format(first, last, v); }
ParseResult floatFromCharsFallback(const char* first, const char* last, float& v) { return parse(first, last, v); }
ParseResult floatFromCharsFallback(const char* first, const char* last, double& v) { return parse(first, last, v); }

}  // namespace plat
