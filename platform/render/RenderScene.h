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
    size_t shapeCount() const { return shapes_.size(); }
    // The first live camera marked isMain, else the first live camera, else null.
    Camera* mainCamera() const;

private:
    template <class T>
    static void addTo(std::vector<Entry<T>>& v, T& x, ObjectId id) {
        v.push_back({&x, id});
    }
    template <class T>
    static void removeFrom(std::vector<Entry<T>>& v, T& x) {
        std::erase_if(v, [&](const Entry<T>& e) { return e.item == &x || !Object::alive(e.id); });
    }
    template <class T, class F>
    static void each(const std::vector<Entry<T>>& v, F& f) {
        for (const Entry<T>& e : v) {
            if (Object::alive(e.id)) f(*e.item);
        }
    }
    std::vector<Entry<Shape>> shapes_;
    std::vector<Entry<Camera>> cameras_;
    std::vector<Entry<Light>> lights_;
};

}  // namespace plat
