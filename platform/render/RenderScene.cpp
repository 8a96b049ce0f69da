#include "platform/render/RenderScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Shape.h"

namespace plat {

Camera* RenderScene::mainCamera() const {
    Camera* marked = nullptr;
    Camera* any = nullptr;
    forEachCamera([&](Camera& c) {
        if (!any) any = &c;
        if (!marked && c.isMain) marked = &c;
    });
    return marked ? marked : any;
}

void RenderScene::removalBatchEnd() {
    batch_ = false;
    if (shapes_.holes * 2 > shapes_.entries.size()) closeUp(shapes_);
    if (cameras_.holes * 2 > cameras_.entries.size()) closeUp(cameras_);
    if (lights_.holes * 2 > lights_.entries.size()) closeUp(lights_);
}

void RenderScene::add(Shape& s) { addTo(shapes_, s, s.objectId()); }
void RenderScene::remove(Shape& s) { removeFrom(shapes_, s); }
void RenderScene::add(Camera& c) { addTo(cameras_, c, c.objectId()); }
void RenderScene::remove(Camera& c) { removeFrom(cameras_, c); }
void RenderScene::add(Light& l) { addTo(lights_, l, l.objectId()); }
void RenderScene::remove(Light& l) { removeFrom(lights_, l); }

}  // namespace plat
