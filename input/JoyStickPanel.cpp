/*
 * Turns pointer and steering input into one offset per frame for the listeners and moves the UI
 * rectangles that show it. onCreate has to find the base and the knob first, because onFrame drags
 * through the three references it stores. onFrame settles press and release, then reports either
 * the steering or the drag. _downPos carries the base centre from frame to frame: a press sets it,
 * and a drag beyond the rim pulls it after the pointer. Visibility has two independent layers, the
 * objects' active state and the images' colour.
 */
#include "input/JoyStickPanel.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "input/MorvikToolkit.h"
#include "platform/world/Api.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace {

constexpr glm::vec4 kClear{1, 1, 1, 0};

// An empty reference is skipped, so callers need not check whether onCreate found its children.
void setImageColour(plat::UiRect* rect, glm::vec4 colour) {
    if (!rect) return;
    if (auto* image = rect->component<plat::Image>()) image->color = colour;
}

void setRectActive(plat::UiRect* rect, bool on) {
    if (rect) rect->sceneObject().setActive(on);
}

}  // namespace

JoyStickPanel* JoyStickPanel::GetJoyStickPanel(bool isVisible, plat::Transform* root) {
    plat::World& world = plat::World::current();
    std::string error;
    const plat::SceneObject* tmpl = world.scenes().loadTemplate(kTemplate, &error);
    if (!tmpl) {
        plat::Log::error("JoyStickPanel: cannot load the joystick template (" + error + ")");
        return nullptr;
    }
    // Reached only once the template has loaded, so a failed load leaves no empty canvas behind.
    if (!root) root = &MorvikToolkit::CreateSimpleStandardCanvas()->transform();
    plat::SceneObject* copy = world.instantiate(*tmpl, root, false);
    auto* panel = copy->component<JoyStickPanel>();
    if (!panel) {
        plat::Log::error(std::string("JoyStickPanel: ") + kTemplate + " has no JoyStickPanel on its root; add it");
        return nullptr;
    }
    if (!isVisible) panel->SetJoystickInvisible();
    return panel;
}

JoyStickPanel* JoyStickPanel::OnJoyStickInput(InputAction action) {
    _onJoyStickInput.addListener(std::move(action));
    return this;
}

// Changes colour only, so a later ShowJoyStickRender activates the objects without making them
// visible again. The marker needs no call, as onCreate has already cleared it.
void JoyStickPanel::SetJoystickInvisible() {
    setImageColour(_joyStickBackRect.get(), kClear);
    setImageColour(_stickRect.get(), kClear);
}

// The knob is a child of the base and appears with it; the marker hangs directly under the panel
// and needs its own switch.
void JoyStickPanel::ShowJoyStickRender() {
    setRectActive(_joyStickBackRect.get(), true);
    setRectActive(_stickRectClone.get(), true);
}

void JoyStickPanel::HideJoyStickRender() {
    setRectActive(_joyStickBackRect.get(), false);
    setRectActive(_stickRectClone.get(), false);
}

glm::vec2 JoyStickPanel::CanvasSize() {
    if (!_canvasSize) {
        plat::Canvas* canvas = componentInParent<plat::Canvas>();
        plat::UiRect* rect = canvas ? canvas->rectTransform() : nullptr;
        if (!rect) return glm::vec2(0);  // not under a canvas (yet): nothing to keep
        _canvasSize = rect->size();
    }
    return *_canvasSize;
}

void JoyStickPanel::onCreate() {
    plat::SceneObject* back = sceneObject().findChild("JoyStickBack");
    plat::SceneObject* stick = back ? back->findChild("Stick") : nullptr;
    // Everything is checked before anything is stored: on failure all three references stay empty,
    // and onFrame then reports (0, 0) unless keys steer.
    if (!back || !stick || !back->component<plat::UiRect>() || !stick->component<plat::UiRect>()) {
        plat::Log::error("JoyStickPanel on \"" + sceneObject().name +
                         "\": needs a child \"JoyStickBack\" with a child \"Stick\", both UI rectangles");
        return;
    }
    _joyStickBackRect = back->component<plat::UiRect>();
    _stickRect = stick->component<plat::UiRect>();
    // The marker is parented to the panel, not the base, so its anchored position is measured from
    // the canvas centre, as ScreenToAnchorPos returns it.
    plat::SceneObject* marker = instantiate(*stick, &transform(), false);
    _stickRectClone = marker->component<plat::UiRect>();
    setImageColour(_stickRectClone.get(), kClear);
    HideJoyStickRender();
}

void JoyStickPanel::onFrame() {
    // Keys or a controller's stick steering: a push of Radius in their direction (a full
    // deflection), and the joystick stays out of sight until the next touch without them.
    const glm::vec2 keys = plat::Input::steer();
    const bool keysSteer = keys != glm::vec2(0);
    if (keysSteer) _steeredByKeys = true;
    const glm::vec3 pointer(plat::Input::pointerPosition(), 0);
    if (plat::Input::pointerDown()) {
        // The base goes where the finger touched, not where it is now: a press whose move
        // came in the same frame drags on this frame, as if the move came a frame later.
        _down = true;
        _downPos = glm::vec3(plat::Input::pointerDownPosition(), 0);
        if (_joyStickBackRect) _joyStickBackRect->anchoredPosition = MorvikToolkit::ScreenToAnchorPos(_downPos, CanvasSize());
        if (!keysSteer) _steeredByKeys = false;
        if (!_steeredByKeys) ShowJoyStickRender();
    }
    // Handled after the press, so a press and release within one frame ends with _down false and
    // the joystick hidden.
    if (plat::Input::pointerUp()) {
        _down = false;
        HideJoyStickRender();
    }
    if (keysSteer) {
        // A press may already be showing the joystick when the keys take over. _down stays set, so
        // once the keys are let go the same press reports its drag again, still hidden.
        if (_down) HideJoyStickRender();
        _onJoyStickInput.invoke(keys * Radius);
        return;
    }
    if (_down && _joyStickBackRect && _stickRect && _stickRectClone) {
        // Placed again on each dragged frame because the previous one may have moved _downPos.
        _joyStickBackRect->anchoredPosition = MorvikToolkit::ScreenToAnchorPos(_downPos, CanvasSize());
        _stickRectClone->anchoredPosition = MorvikToolkit::ScreenToAnchorPos(pointer, CanvasSize());
        // Passing the world position from marker to knob converts the finger's place from panel to
        // base coordinates; the anchored position read back is then the offset from the base
        // centre.
        _stickRect->setPosition(_stickRectClone->position());
        const glm::vec2 offset = _stickRect->anchoredPosition;
        // offset itself is not clamped: with the finger 80 units to the right, the knob stops at
        // (50, 0) but listeners get (80, 0). Its length exceeds Radius here, so normalize never
        // meets a zero vector.
        if (glm::length(offset) > Radius) {
            _stickRect->anchoredPosition = glm::normalize(offset) * Radius;
            // A share of the remaining gap: a 0.02 s frame closes a tenth of it. The cap keeps
            // frames longer than 0.2 s from carrying the base past the pointer.
            const float t = std::min(1.f, plat::Time::frameTime() * FollowSpeed);
            _downPos = glm::mix(_downPos, pointer, t);
        }
        _onJoyStickInput.invoke(offset);
    } else {
        _onJoyStickInput.invoke(glm::vec2(0));
    }
}

void JoyStickPanel::reflect(plat::Reflector<JoyStickPanel>& r) {
    // _canvasSize reads (0, 0) while it is still empty.
    r.property("_canvasSize", [](JoyStickPanel& p) { return p._canvasSize.value_or(glm::vec2(0)); })
        .field("_joyStickBackRect", &JoyStickPanel::_joyStickBackRect)
        .field("_stickRect", &JoyStickPanel::_stickRect)
        .field("_stickRectClone", &JoyStickPanel::_stickRectClone)
        .field("_downPos", &JoyStickPanel::_downPos)
        .field("_down", &JoyStickPanel::_down)
        .field("_steeredByKeys", &JoyStickPanel::_steeredByKeys)
        .property("Radius", [](JoyStickPanel&) { return Radius; })
        .property("FollowSpeed", [](JoyStickPanel&) { return FollowSpeed; })
        .property("CanvasSize", [](JoyStickPanel& p) { return p.CanvasSize(); })
        .property("listenerCount", [](JoyStickPanel& p) { return static_cast<int>(p._onJoyStickInput.listenerCount()); })
        .method("SetJoystickInvisible", &JoyStickPanel::SetJoystickInvisible)
        .method("ShowJoyStickRender", &JoyStickPanel::ShowJoyStickRender)
        .method("HideJoyStickRender", &JoyStickPanel::HideJoyStickRender);
}

static const bool registered = plat::registerComponent<JoyStickPanel>("JoyStickPanel");
