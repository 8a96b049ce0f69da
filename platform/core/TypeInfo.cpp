/*
 * Keeps the process-wide tables of reflected types and answers lookups in them. TypeRegistry::add
 * creates a TypeInfo owned by the name table, and the type table points at the same object. Member
 * lookups and field copies walk from a type up through base(), which goes back to the registry by
 * C++ type.
 */
#include "platform/core/TypeInfo.h"

#include <cassert>
#include <map>

namespace plat {
namespace {

struct Tables {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Built on the first call, so a registration made while other files' statics are still being
// initialised finds the tables ready.
Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

const TypeInfo* TypeInfo::base() const {
    // Resolved on first use because a base may register after the type derived from it. The answer
    // is cached, null included, so the first call belongs after registration.
    if (!baseResolved_) {
        base_ = baseType_ == typeid(void) ? nullptr : TypeRegistry::find(baseType_);
        baseResolved_ = true;
    }
    return base_;
}

bool TypeInfo::derivesFrom(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        if (t == &other) return true;
    }
    return false;
}

// The walk starts at this type, so a field here hides a base's field of the same name.
const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& f : t->fields_) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& m : t->methods_) {
            if (m.name == name) return &m;
        }
    }
    return nullptr;
}

void TypeInfo::copyFields(void* dst, const void* src, const Remap& remap) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& f : t->fields_) {
            // An entry without a copy function is passed over.
            if (f.copy) f.copy(dst, src, remap);
        }
    }
}

TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
    auto& t = tables();
    assert(!t.byName.count(name) && "a type name is registered twice");
    auto info = std::make_unique<TypeInfo>(name, type);
    TypeInfo* raw = info.get();
    t.byName.emplace(name, std::move(info));
    t.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    // The map is ordered, so the list comes out sorted by name.
    for (auto& [name, info] : tables().byName) out.push_back(info.get());
    return out;
}

}  // namespace plat
