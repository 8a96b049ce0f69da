#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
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

    ObjectId objectId() const { return id_; }
    // The registered type of the most derived class (null for unregistered types).
    virtual const TypeInfo* typeInfo() const = 0;

    static bool alive(ObjectId id) {
        const detail::HandleView& v = detail::handleView;
        return id.generation != 0 && id.index < v.size && v.generations[id.index] == id.generation;
    }
    // The live object with this id, or null.
    static Object* find(ObjectId id);
    // Objects (scene objects and components, templates included) that exist now.
    static std::size_t liveCount();

    // Scene objects and components live in one pool of fixed-size blocks: an object's parts
    // lie together in the order they were made, and a scene unload gives tens of thousands
    // of them back without the heap's bookkeeping. Over-aligned types use the heap.
    static void* operator new(std::size_t bytes) { return allocateBlock(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { releaseBlock(p, bytes); }
    // A block of that pool (bytes: what allocateBlock was asked for, again on release).
    static void* allocateBlock(std::size_t bytes);
    static void releaseBlock(void* p, std::size_t bytes) noexcept;
    static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
    static void operator delete(void* p, std::size_t bytes, std::align_val_t align) noexcept {
        ::operator delete(p, bytes, align);
    }

private:
    ObjectId id_;
};

}  // namespace plat
