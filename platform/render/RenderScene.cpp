/*
 * Keeps the enabled shapes, cameras and lights in three slot lists, filled and emptied through
 * add() and remove(). A removal batch must be opened and closed on all three together.
 */
#include "platform/render/RenderScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Shape.h"

namespace plat {

// One pass finds both candidates; each keeps its first match, so enable order decides between
// several marked cameras.
Camera* RenderScene::mainCamera() const {
    Camera* marked = nullptr;
    Camera* any = nullptr;
    forEachCamera([&](Camera& c) {
        if (!any) any = &c;
        if (!marked && c.isMain) marked = &c;
    });
    return marked ? marked : any;
}

void RenderScene::removalBatchBegin() {
    shapes_.beginBatch();
    cameras_.beginBatch();
    lights_.beginBatch();
}

void RenderScene::removalBatchEnd() {
    shapes_.endBatch();
    cameras_.endBatch();
    lights_.endBatch();
}

void RenderScene::add(Shape& s) { shapes_.add(s); }
void RenderScene::remove(Shape& s) { shapes_.remove(s); }
void RenderScene::add(Camera& c) { cameras_.add(c); }
void RenderScene::remove(Camera& c) { cameras_.remove(c); }
void RenderScene::add(Light& l) { lights_.add(l); }
void RenderScene::remove(Light& l) { lights_.remove(l); }

}  // namespace plat
