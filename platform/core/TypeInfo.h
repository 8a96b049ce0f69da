#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"

namespace plat {

class Object;
class Component;

// Where instantiate maps each original object of the copied tree to its copy.
struct Remap {
    std::unordered_map<const Object*, Object*> map;
    Object* operator()(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Ref, Record, List, Enum };

// Per-frame hooks a component type overrides; only those types are visited each frame.
enum HookBits : uint32_t {
    kHookFirstFrame = 1u << 0,
    kHookPhysicsStep = 1u << 1,
    kHookFrame = 1u << 2,
    kHookAfterFrame = 1u << 3,
    kHookTrigger = 1u << 4,  // any of the trigger contact hooks
};

// A reflected field or property. Objects (components, scene objects) are passed as Object*
// cast to void*; records as a pointer to the record itself.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // for lists
    bool isProperty = false;                 // computed: read/written, never copied or loaded
    bool readOnly = false;
    std::type_index refType = typeid(void);  // the target class of a Ref, or the record class
    std::string limit;                       // "0 … 9999" for a ranged number; said in refusals
    // Set for a required reference only: whether the object's reference is set. Scene and
    // template files that leave it unset are refused at load.
    std::function<bool(void*)> isSet;
    std::function<Value(void*)> get;
    std::function<bool(void*, const Value&)> set;
    std::function<void(void* dst, const void* src, const Remap&)> copy;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // False when the arguments do not fit (count or type); result is none for void methods.
    std::function<bool(void*, std::span<const Value>, Value& result)> call;
};

class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index cppType() const { return type_; }
    const TypeInfo* base() const;
    bool isObject() const { return isObject_; }
    bool isComponent() const { return bool(createComponent_); }
    bool isRecord() const { return bool(createRecord_); }
    uint32_t hooks() const { return hooks_; }
    bool derivesFrom(const TypeInfo& other) const;

    // Fields and methods of this type and its registered bases, own first.
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    const std::vector<FieldInfo>& ownFields() const { return fields_; }
    // Copies every field (not properties) of this type and its bases.
    void copyFields(void* dst, const void* src, const Remap& remap) const;

    Object* asObject(void* p) const { return isObject_ ? static_cast<Object*>(p) : nullptr; }
    Component* createComponent() const { return createComponent_ ? createComponent_() : nullptr; }
    std::shared_ptr<void> createRecord() const { return createRecord_(); }
    std::shared_ptr<void> cloneRecord(const void* src) const { return cloneRecord_(src); }

    // Registration details, filled in by Reflector and the register functions.
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::type_index baseType_ = typeid(void);
    bool isObject_ = false;
    uint32_t hooks_ = 0;
    std::function<Component*()> createComponent_;
    std::function<std::shared_ptr<void>()> createRecord_;
    std::function<std::shared_ptr<void>(const void*)> cloneRecord_;

private:
    std::string name_;
    std::type_index type_;
    mutable const TypeInfo* base_ = nullptr;
    mutable bool baseResolved_ = false;
};

// Every registered component, record and engine type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeInfo& add(const std::string& name, std::type_index type);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    template <class T>
    static const TypeInfo* of() { return find(typeid(T)); }
    static std::vector<const TypeInfo*> all();
};

}  // namespace plat
