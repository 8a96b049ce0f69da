#include "platform/core/Object.h"

#include <cassert>
#include <vector>

#include "platform/core/BlockPool.h"

namespace plat {
namespace {

// Slots are reused; the generation tells a reused slot from the one a handle was made for.
struct HandleTable {
    std::vector<uint32_t> generations{1};  // per slot; slot 0 is never used
    std::vector<Object*> objects{nullptr};  // per slot, null while free
    std::vector<uint32_t> freeSlots;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

#if !defined(BLADEBLOOM_ASAN)
// Never destroyed: an object freed during static destruction still finds it.
BlockPool& pool() {
    static BlockPool* p = new BlockPool;
    return *p;
}
#endif

void publish(const HandleTable& t) {
    detail::handleView = {t.generations.data(), static_cast<uint32_t>(t.generations.size())};
}

}  // namespace

constinit detail::HandleView detail::handleView{};

Object::Object() {
    auto& t = table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
        t.objects.push_back(nullptr);
        publish(t);
    }
    t.objects[index] = this;
    id_ = ObjectId{index, t.generations[index]};
}

Object::~Object() {
    auto& t = table();
    assert(t.objects[id_.index] == this);
    t.objects[id_.index] = nullptr;
    uint32_t& g = t.generations[id_.index];
    if (++g == 0) g = 1;
    t.freeSlots.push_back(id_.index);
}

Object* Object::find(ObjectId id) { return alive(id) ? table().objects[id.index] : nullptr; }

std::size_t Object::liveCount() {
    const HandleTable& t = table();
    return t.generations.size() - 1 - t.freeSlots.size();
}

// Under AddressSanitizer objects come from the heap, whose quarantine keeps finding a use
// after free long after the block would have been reused here.
#if defined(BLADEBLOOM_ASAN)
void* Object::allocateBlock(std::size_t bytes) { return ::operator new(bytes); }
void Object::releaseBlock(void* p, std::size_t bytes) noexcept { ::operator delete(p, bytes); }
#else
void* Object::allocateBlock(std::size_t bytes) { return pool().allocate(bytes); }
void Object::releaseBlock(void* p, std::size_t bytes) noexcept { pool().release(p, bytes); }
#endif

}  // namespace plat
