#pragma once
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <variant>
#include <vector>

namespace plat {

class Object;
class TypeInfo;

// Something reflected that a path can step into: a component, a scene object or a record.
struct ObjectView {
    const TypeInfo* type = nullptr;
    void* ptr = nullptr;
    explicit operator bool() const { return ptr != nullptr; }
};

// A reference as written in data: the object (or component) it names, or none.
struct RefValue {
    Object* target = nullptr;
};

// A record asset (shared, never written) as written in data: its path and the loaded value.
struct RecordValue {
    std::string path;
    std::shared_ptr<void> record;
    const TypeInfo* type = nullptr;
};

struct Value;
struct ValueList {
    std::vector<Value> items;
};

using ValueVariant = std::variant<std::monostate, bool, int, float, std::string, glm::vec2,
                                  glm::vec3, glm::vec4, glm::quat, ObjectView, RefValue,
                                  RecordValue, ValueList>;

// What reflection reads and writes: numbers, text, vectors, references, records and lists.
struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    using ValueVariant::operator=;
    Value() = default;

    bool isNone() const { return std::holds_alternative<std::monostate>(*this); }
    template <class T>
    bool is() const { return std::holds_alternative<T>(*this); }
    template <class T>
    const T& as() const { return std::get<T>(*this); }

    // Numbers convert among bool, int and float; false when this is not a number.
    bool toFloat(float& out) const;
    bool toInt(int& out) const;
    bool toBool(bool& out) const;
};

// "1.5", "true", "\"text\"", "(1, 2, 3)", "none", or the name of a referenced object.
std::string toText(const Value& v);
// Shortest text that reads back to the same 32-bit float ("3", "0.1", "1e-38").
std::string floatText(float f);
// Reads a scenario-script value: a number, true/false, a quoted string or "(x, y[, z[, w]])".
bool parseValue(const std::string& text, Value& out);

}  // namespace plat
