#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/ObjectStorage.h"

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
// The handle table's generations as Object::alive reads them, inline (it is asked per
// reference per use). Apart from the objects' addresses and 4 bytes a slot, so that the
// slots a frame asks about stay in cache (150,000 objects: 600 KB). Constant-initialised,
// so it is valid before any static constructor runs; the table keeps it up to date
// whenever its storage moves.
struct HandleView {
    const uint32_t* generations = nullptr;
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

    // Every object, of whatever kind, lives in the object storage (ObjectStorage.h).
    static void* operator new(std::size_t bytes) { return detail::takeObjectMemory(bytes); }
    static void operator delete(void* block, std::size_t bytes) { detail::giveObjectMemory(block, bytes); }

    ObjectId objectId() const { return id_; }
    // The registered type of the most derived class (null for unregistered types).
    virtual const TypeInfo* typeInfo() const = 0;

    static bool alive(ObjectId id) {
        const detail::HandleView& v = detail::handleView;
        return id.generation != 0 && id.index < v.size && v.generations[id.index] == id.generation;
    }
    // The live object with this id, or null.
    static Object* find(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace plat
