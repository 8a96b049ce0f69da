#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace plat {

class Camera;
class Light;
class Shape;

// What the renderer draws: the enabled cameras, lights and shapes on active objects. Each
// registers itself on enable and leaves on disable, so the renderer never searches the
// scene and a hidden object costs nothing. Lives in headless runs too (lists only).
class RenderScene : public System {
public:
    template <class T>
    struct Entry {
        T* item;
        ObjectId id;
    };

    void add(Shape& s);
    void remove(Shape& s);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);

    // Live entries in enable order.
    template <class F>
    void forEachShape(F&& f) const { each(shapes_, f); }
    template <class F>
    void forEachCamera(F&& f) const { each(cameras_, f); }
    template <class F>
    void forEachLight(F&& f) const { each(lights_, f); }
    size_t shapeCount() const { return shapes_.entries.size() - shapes_.holes; }
    // The first live camera marked isMain, else the first live camera, else null.
    Camera* mainCamera() const;

    // A scene unload blanks entries without closing the lists up; they are closed once at
    // its end (closing up renumbers every member left, which are all about to go too).
    void removalBatchBegin() override { batch_ = true; }
    void removalBatchEnd() override;

private:
    // Each item knows its index (listSlot_), so leaving costs no search: the entry is
    // blanked and the list closed up once blanks are half of it, which keeps the order and
    // makes unloading a scene linear in its objects.
    template <class T>
    struct List {
        std::vector<Entry<T>> entries;
        size_t holes = 0;
    };
    template <class T>
    static void addTo(List<T>& l, T& x, ObjectId id) {
        x.listSlot_ = static_cast<int>(l.entries.size());
        l.entries.push_back({&x, id});
    }
    template <class T>
    void removeFrom(List<T>& l, T& x) {
        const int slot = x.listSlot_;
        if (slot < 0 || slot >= static_cast<int>(l.entries.size()) || l.entries[slot].item != &x) return;
        l.entries[slot].item = nullptr;
        x.listSlot_ = -1;
        if (++l.holes * 2 <= l.entries.size() || batch_) return;
        closeUp(l);
    }
    template <class T>
    static void closeUp(List<T>& l) {
        std::erase_if(l.entries, [](const Entry<T>& e) { return !e.item || !Object::alive(e.id); });
        for (size_t i = 0; i < l.entries.size(); ++i) l.entries[i].item->listSlot_ = static_cast<int>(i);
        l.holes = 0;
    }
    template <class T, class F>
    static void each(const List<T>& l, F& f) {
        for (const Entry<T>& e : l.entries) {
            if (e.item && Object::alive(e.id)) f(*e.item);
        }
    }
    List<Shape> shapes_;
    List<Camera> cameras_;
    List<Light> lights_;
    bool batch_ = false;
};

}  // namespace plat
