#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "platform/world/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace test {

// A world with a screen of the given size and helpers to build UI trees in code.
struct UiWorld {
    plat::World world;

    explicit UiWorld(int screenW = 750, int screenH = 1334) { world.input().setScreenSize(screenW, screenH); }

    // An overlay canvas scaling with the screen from the 750 × 1334 reference.
    plat::Canvas* canvas(const std::string& name = "Canvas", int sortOrder = 0, float match = 0) {
        plat::SceneObject* o = world.createObject(name);
        auto* c = o->addComponent<plat::Canvas>();
        c->sortOrder = sortOrder;
        o->addComponent<plat::CanvasScaler>()->widthWeight = match;
        return c;
    }

    // A child rectangle anchored at `anchor` (both anchors), at `pos`, of size `size`.
    plat::UiRect* rect(plat::Component& parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
        plat::SceneObject* o = world.createObject(name, &parent.transform());
        auto* r = o->addComponent<plat::UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        r->pivot = pivot;
        return r;
    }

    plat::Image* image(plat::Component& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return rect(parent, name, glm::vec2(0.5f), pos, size)->sceneObject().addComponent<plat::Image>();
    }

    plat::Button* button(plat::Component& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return image(parent, name, pos, size)->sceneObject().addComponent<plat::Button>();
    }

    plat::UiSystem& ui() { return world.system<plat::UiSystem>(); }

    // One frame with the pointer going down / moving / up at screen pixels.
    void down(glm::vec2 p) { world.input().queuePointerDown(p); frame(); }
    void move(glm::vec2 p) { world.input().queuePointerMove(p); frame(); }
    void up(glm::vec2 p) { world.input().queuePointerUp(p); frame(); }
    void click(glm::vec2 p) { down(p); up(p); }
    void frame() { world.frame(1.f / 60); }
};

}  // namespace test
