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

class Object;

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The handle table's storage as Object::alive reads it, inline (it is asked per reference
// per use). Constant-initialised, so it is valid before any static constructor runs; the
// table keeps it up to date whenever its storage moves.
struct HandleView {
    const HandleSlot* slots = nullptr;
    uint32_t size = 0;
};
extern HandleView handleView;
}  // namespace detail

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

    static bool alive(ObjectId id) {
        const detail::HandleView& v = detail::handleView;
        return id.generation != 0 && id.index < v.size && v.slots[id.index].generation == id.generation;
    }
    // The live object with this id, or null.
    static Object* find(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace plat
