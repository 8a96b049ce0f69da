#pragma once
#include "platform/core/SlotList.h"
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
    void add(Shape& s);
    void remove(Shape& s);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);

    // Live entries in enable order.
    template <class F>
    void forEachShape(F&& f) const { shapes_.each([&](Shape& x, char) { f(x); }); }
    template <class F>
    void forEachCamera(F&& f) const { cameras_.each([&](Camera& x, char) { f(x); }); }
    template <class F>
    void forEachLight(F&& f) const { lights_.each([&](Light& x, char) { f(x); }); }
    size_t shapeCount() const { return shapes_.size(); }
    // The first live camera marked isMain, else the first live camera, else null.
    Camera* mainCamera() const;

    // A scene unload closes the lists up once, at its end.
    void removalBatchBegin() override;
    void removalBatchEnd() override;

private:
    SlotList<Shape> shapes_;
    SlotList<Camera> cameras_;
    SlotList<Light> lights_;
};

}  // namespace plat
