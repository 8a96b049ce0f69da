#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/Object.h"

namespace plat {

// A system's list of enabled members (shapes, cameras, canvases...) in joining order. Each
// member keeps its index in its own `listSlot_` (-1 while out), so leaving costs no search:
// the entry is blanked, and the list is closed up (order kept) once blanks are half of it,
// which keeps loading and unloading a scene linear in its members. Inside a removal batch
// (a scene unload) nothing is closed up until the batch ends: every member left is about
// to go too. Extra rides along with each entry (a canvas's registration number, say).
template <class T, class Extra = char>
class SlotList {
public:
    struct Entry {
        T* item;
        ObjectId id;
        Extra extra;
    };

    void add(T& x, Extra extra = {}) {
        x.listSlot_ = static_cast<int>(entries_.size());
        entries_.push_back({&x, x.objectId(), extra});
    }
    // x's entry while it is a live member, else null.
    const Entry* find(const T& x) const {
        const int slot = x.listSlot_;
        if (slot < 0 || slot >= static_cast<int>(entries_.size())) return nullptr;
        const Entry& e = entries_[slot];
        return e.item == &x && Object::alive(e.id) ? &e : nullptr;
    }
    void remove(T& x) {
        const int slot = x.listSlot_;
        if (slot < 0 || slot >= static_cast<int>(entries_.size()) || entries_[slot].item != &x) return;
        entries_[slot].item = nullptr;
        x.listSlot_ = -1;
        if (++holes_ * 2 > entries_.size() && !batch_) closeUp();
    }

    void beginBatch() { batch_ = true; }
    void endBatch() {
        batch_ = false;
        if (holes_ * 2 > entries_.size()) closeUp();
    }

    // Live members in joining order, with their extra.
    template <class F>
    void each(F&& f) const {
        for (const Entry& e : entries_) {
            if (e.item && Object::alive(e.id)) f(*e.item, e.extra);
        }
    }
    size_t size() const { return entries_.size() - holes_; }

private:
    void closeUp() {
        std::erase_if(entries_, [](const Entry& e) { return !e.item || !Object::alive(e.id); });
        for (size_t i = 0; i < entries_.size(); ++i) entries_[i].item->listSlot_ = static_cast<int>(i);
        holes_ = 0;
    }

    std::vector<Entry> entries_;
    size_t holes_ = 0;
    bool batch_ = false;
};

}  // namespace plat
