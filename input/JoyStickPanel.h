#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiRect.h"

// The floating joystick. A press anywhere puts the base under the finger; dragging moves
// the knob inside it; every frame the knob's displacement (canvas units, x right, y up, not
// limited to Radius; (0, 0) while nothing is pressed) goes to every registered listener.
// Dragged past Radius the knob stays on the rim and the base slides after the finger.
// While keys or a controller's stick steer, they are reported instead (a full push is
// Radius long) and the joystick stays hidden until the next touch.
// Expects its template's hierarchy: this panel covering its canvas (pivot at the centre),
// a child "JoyStickBack" with an Image, and under that a child "Stick" with an Image, both
// anchored at their parents' centres.
class JoyStickPanel : public plat::Behaviour {
public:
    using InputAction = std::function<void(glm::vec2)>;

    static constexpr float Radius = 50.0f;  // canvas units: knob rim, and where the base starts following
    static constexpr const char* kTemplate = "templates/JoyStickPanel.json";

    // A new joystick from its template under `root`; without a root, under a new
    // "StandardCanvas". Null (with a log line) when the template cannot be loaded.
    static JoyStickPanel* GetJoyStickPanel(bool isVisible, plat::Transform* root);
    // Appends a listener; returns this panel so registrations chain.
    JoyStickPanel* OnJoyStickInput(InputAction action);
    // Appends `owner.*method(offset)`, dropped once the owner is destroyed.
    template <class T>
    JoyStickPanel* OnJoyStickInput(T& owner, void (T::*method)(glm::vec2)) {
        _onJoyStickInput.addListener(owner, method);
        return this;
    }
    // Base and knob drawn fully transparent; showing, hiding and reporting go on.
    void SetJoystickInvisible();
    void ShowJoyStickRender();
    void HideJoyStickRender();
    // Size of the enclosing canvas, read once and then kept.
    glm::vec2 CanvasSize();

    void onCreate() override;
    void onFrame() override;
    static void reflect(plat::Reflector<JoyStickPanel>& r);

private:
    static constexpr float FollowSpeed = 5.0f;  // base follow rate, per second

    std::optional<glm::vec2> _canvasSize;
    plat::Ref<plat::UiRect> _joyStickBackRect;  // the base
    plat::Ref<plat::UiRect> _stickRect;         // the visible knob
    plat::Ref<plat::UiRect> _stickRectClone;    // transparent marker under the finger
    glm::vec3 _downPos{0};                      // screen pixels: the base centre
    bool _down = false;                         // a press is in progress
    bool _steeredByKeys = false;                // keys or a stick steered since the last touch
    plat::SignalOf<glm::vec2> _onJoyStickInput;  // not copied with the panel
};
