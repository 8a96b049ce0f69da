/*
 * Converts a reflected Value among bool, int and float, prints it as text and parses script text
 * back into one. toText visits the variant and calls itself for list items, with floatText behind
 * its float output. parseValue goes by the shape of the text: keywords first, then quotes, then
 * brackets, then numbers. Conversions and parsing report failure by returning false and leave the
 * output as it was.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Object.h"
#include "platform/core/Portable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

namespace plat {

bool Value::toFloat(float& out) const {
    if (is<float>()) out = as<float>();
    else if (is<int>()) out = static_cast<float>(as<int>());
    else if (is<bool>()) out = as<bool>() ? 1.f : 0.f;
    else return false;
    return true;
}

bool Value::toInt(int& out) const {
    if (is<int>()) out = as<int>();
    else if (is<float>()) {
        // A float that no int can hold (1e30, inf, NaN) is refused: the cast would be undefined.
        const float f = as<float>();
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too. The upper bound is exclusive because 2147483647 has no exact float; the nearest one
        // is 2147483648, already too large for an int.
        if (!(f >= -2147483648.f && f < 2147483648.f)) return false;
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        out = static_cast<int>(f);
    } else if (is<bool>()) out = as<bool>() ? 1 : 0;
    else return false;
    return true;
}

bool Value::toBool(bool& out) const {
    if (is<bool>()) out = as<bool>();
    else if (is<int>()) out = as<int>() != 0;
    else if (is<float>()) out = as<float>() != 0.f;
    else return false;
    return true;
}

std::string floatText(float f) {
    char buf[32];
    auto res = toChars(buf, buf + sizeof buf, f);
    // The text is cut at res.ptr, so no terminating zero is needed in the buffer.
    return std::string(buf, res.ptr);
}

namespace {

std::string objectName(const Object* o) {
    if (!o) return "none";
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->name;
    // A component prints as its scene object's name, a colon and its type name, with "?" when it
    // has no type information.
    if (auto* c = dynamic_cast<const Component*>(o)) {
        return c->sceneObject().name + ":" + (c->typeInfo() ? c->typeInfo()->name() : "?");
    }
    return "object";
}

// "(x, y, z)": appended piece by piece (GCC 12 misreads a chain of `"(" + text` as an
// overlapping copy and warns).
std::string numbers(std::initializer_list<float> parts) {
    std::string s = "(";
    for (float f : parts) {
        // A length above 1 means a number already follows the opening bracket, so the separator
        // goes in front of later numbers alone.
        if (s.size() > 1) s += ", ";
        s += floatText(f);
    }
    return s + ")";
}

}  // namespace

std::string toText(const Value& v) {
    struct Printer {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return floatText(f); }
        // Quotes inside the text are not escaped. parseValue strips just the outer pair, so such
        // text still reads back whole.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const glm::vec2& a) const { return numbers({a.x, a.y}); }
        std::string operator()(const glm::vec3& a) const { return numbers({a.x, a.y, a.z}); }
        std::string operator()(const glm::vec4& a) const { return numbers({a.x, a.y, a.z, a.w}); }
        // Printed with w last, whereas glm's quaternion constructor takes w first. Read back, the
        // four numbers become a vec4, not a quaternion.
        std::string operator()(const glm::quat& q) const { return numbers({q.x, q.y, q.z, q.w}); }
        std::string operator()(const ObjectView& o) const {
            if (!o.ptr) return "none";
            // The pointer may be read as an Object only when the type says so; a record points at
            // its own data and prints as its type name.
            if (o.type && o.type->isObject()) return objectName(o.type->asObject(o.ptr));
            return o.type ? o.type->name() : "record";
        }
        std::string operator()(const RefValue& r) const { return objectName(r.target); }
        std::string operator()(const RecordValue& r) const {
            return r.path.empty() ? "record" : "\"" + r.path + "\"";
        }
        std::string operator()(const ValueList& l) const {
            std::string s = "[";
            for (size_t i = 0; i < l.items.size(); ++i) {
                if (i) s += ", ";
                s += toText(l.items[i]);
            }
            return s + "]";
        }
    };
    return std::visit(Printer{}, static_cast<const ValueVariant&>(v));
}

bool parseValue(const std::string& text, Value& out) {
    if (text.empty()) return false;
    if (text == "true") { out = true; return true; }
    if (text == "false") { out = false; return true; }
    // Gives a reference with a null target rather than the empty Value, so isNone() is false for
    // the result.
    if (text == "none") { out = RefValue{}; return true; }
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        out = text.substr(1, text.size() - 2);
        return true;
    }
    if (text.front() == '(' && text.back() == ')') {
        std::vector<float> parts;
        std::stringstream ss(text.substr(1, text.size() - 2));
        std::string item;
        while (std::getline(ss, item, ',')) {
            char* end = nullptr;
            // strtof skips leading blanks itself, which lets "(1, 2, 3)" parse with its spaces;
            // the loop below steps over trailing ones.
            float f = std::strtof(item.c_str(), &end);
            while (end && *end == ' ') ++end;
            if (end == item.c_str() || (end && *end) || !std::isfinite(f)) return false;
            parts.push_back(f);
        }
        if (parts.size() == 2) out = glm::vec2(parts[0], parts[1]);
        else if (parts.size() == 3) out = glm::vec3(parts[0], parts[1], parts[2]);
        else if (parts.size() == 4) out = glm::vec4(parts[0], parts[1], parts[2], parts[3]);
        else return false;
        return true;
    }
    // Text with a point or an exponent skips the integer attempt, so "3" becomes an int and "3.0"
    // a float.
    bool isInt = text.find_first_of(".eE") == std::string::npos;
    if (isInt) {
        int i = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), i);
        // The whole text must be consumed, so "12abc" is refused. A whole number too large for an
        // int, such as 3000000000, fails here and is tried as a float below.
        if (res.ec == std::errc() && res.ptr == text.data() + text.size()) {
            out = i;
            return true;
        }
    }
    float f = 0;
    auto res = fromChars(text.data(), text.data() + text.size(), f);
    // Infinity and NaN are no value a script or a field can mean; a number beyond a float
    // is out of range: both refused, so `wait inf` cannot run forever.
    if (res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(f)) {
        out = f;
        return true;
    }
    return false;
}

}  // namespace plat
