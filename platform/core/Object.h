#pragma once
#include <cstdint>
#include <string>

namespace plat {

class TypeInfo;

// A stable identity for a scene object or component: a slot in the handle table and the
// generation of that slot. A destroyed object's slot gets a new generation, so every old
// handle to it tests dead without touching freed memory.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const { return id_; }
    // The registered type of the most derived class (null for unregistered types).
    virtual const TypeInfo* typeInfo() const = 0;

    static bool alive(ObjectId id);
    // The live object with this id, or null.
    static Object* find(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace plat
