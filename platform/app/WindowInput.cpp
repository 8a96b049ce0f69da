/*
 * Turns SDL events into queued game input and into flags for the frame loop. One pointer is shared
 * by the mouse and the fingers: whoever presses first owns it until release, while one more finger
 * can be held beside it as a button touch. Controllers are kept by instance id and feed the same
 * key queue as the keyboard, plus a stick. Positions are converted to drawable pixels with y
 * growing upward, so setSizes() must be called before pointer events arrive and again after a
 * resize.
 */
#include "platform/app/WindowInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/services/Haptics.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

// Works on key codes, so letters follow the keyboard layout and not the place of the key.
// Key::Count means that the game has no use for the key, and handle() then queues nothing.
Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_p: return Key::P;
        case SDLK_k: return Key::K;
        case SDLK_r: return Key::R;
        case SDLK_l: return Key::L;
        case SDLK_i: return Key::I;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_F11: return Key::F11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LALT:
        case SDLK_RALT: return Key::Alt;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_j: return Key::J;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_1:
        case SDLK_KP_1: return Key::Num1;
        case SDLK_2:
        case SDLK_KP_2: return Key::Num2;
        case SDLK_3:
        case SDLK_KP_3: return Key::Num3;
        // The browser's and the phone's back gesture arrive as this key.
        case SDLK_AC_BACK: return Key::Escape;
        default: return Key::Count;
    }
}

// The right trigger is not here because SDL reports it as an axis; padAxis() makes a key press out
// of it.
Key buttonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        default: return Key::Count;
    }
}

// SDL's axes run from -32768 to 32767, y growing downward.
float axisUnit(Sint16 v) { return std::max(-1.f, float(v) / 32767.f); }

}  // namespace

// Must run before SDL's controller support is shut down, since the handles are not valid after
// that.
WindowInput::~WindowInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.handle);
}

// Takes a device index, which is good only for the moment of plugging in. Later events name the
// pad by its instance id, so that is the key of pads_.
void WindowInput::openController(int deviceIndex) {
    // Joysticks for which SDL has no controller mapping are left alone.
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        Log::warn(std::string("input: a game controller was plugged in but cannot be opened (") + SDL_GetError() + ")");
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    // Opening a device again returns the same handle and raises SDL's count; the close takes back
    // only that extra open, and the pad stays usable.
    if (pads_.count(id)) {
        SDL_GameControllerClose(handle);  // SDL reports pads present at start twice
        return;
    }
    pads_[id].handle = handle;
    const char* name = SDL_GameControllerName(handle);
    Log::info(std::string("input: game controller \"") + (name ? name : "unnamed") + "\" connected");
}

// An id that was never opened is fine: the releases are still queued, and only the closing and the
// log line are left out.
void WindowInput::closeController(int32_t id) {
    auto it = pads_.find(id);
    Pad pad = it != pads_.end() ? it->second : Pad{};
    // Whatever the pad held lets go: a pulled plug must not leave the hero walking.
    for (Key k : {Key::PadA, Key::PadB, Key::PadStart, Key::PadUp, Key::PadDown, Key::PadLeft, Key::PadRight,
                  Key::PadRightTrigger})
        input_.queueKeyUp(k);
    // The stick keeps its last position until told otherwise, so it needs its own centring besides
    // the key releases.
    input_.queueStick(glm::vec2(0));
    if (it != pads_.end()) {
        if (pad.handle) SDL_GameControllerClose(pad.handle);
        pads_.erase(it);
        Log::info("input: game controller disconnected");
    }
}

void WindowInput::padAxis(int32_t id, Uint8 axis, Sint16 value) {
    Pad& pad = pads_[id];  // events of a pad opened elsewhere (tests) still count
    switch (axis) {
        // An event carries one axis only, so the raw values are kept per pad and the other half of
        // the stick comes from an earlier event.
        case SDL_CONTROLLER_AXIS_LEFTX: pad.stick.x = axisUnit(value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: pad.stick.y = -axisUnit(value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // Pulled past half way presses, let back under a third releases: a trigger
            // resting near the threshold does not chatter.
            const float t = axisUnit(value);
            // Between the two limits the state stands: at 0.4 a pressed trigger stays pressed and
            // a released one stays released. Only a change queues a key event.
            if (!pad.trigger && t > 0.5f) {
                pad.trigger = true;
                input_.queueKeyDown(Key::PadRightTrigger);
            } else if (pad.trigger && t < 0.33f) {
                pad.trigger = false;
                input_.queueKeyUp(Key::PadRightTrigger);
            }
            // The trigger leaves here so that its movement does not queue the stick again.
            return;
        }
        default: return;
    }
    // The dead zone is applied to the whole vector and to a copy; pad.stick stays raw, so the next
    // event on either axis starts from the true position.
    input_.queueStick(applyDeadZone(pad.stick, InputState::kStickDeadZone));
}

// Sizes of zero or less become 1, because fromWindow() divides by the window size. The two pairs
// differ on high-density screens, where a window unit covers several pixels.
void WindowInput::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowW_ = windowWidth > 0 ? windowWidth : 1;
    windowH_ = windowHeight > 0 ? windowHeight : 1;
    drawableW_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableH_ = drawableHeight > 0 ? drawableHeight : 1;
}

// With a window of 800 x 600 and a drawable of 1600 x 1200, the mouse at (100, 50) gives (200,
// 1100): scaled by 2, then measured from the bottom.
glm::vec2 WindowInput::fromWindow(float x, float y) const {
    const float sx = float(drawableW_) / windowW_, sy = float(drawableH_) / windowH_;
    return {x * sx, drawableH_ - y * sy};
}

// Fingers come as fractions of the window, so no window size is needed: (0.25, 0.25) on a drawable
// of 1600 x 1200 gives (400, 900).
glm::vec2 WindowInput::fromNormalised(float x, float y) const { return {x * drawableW_, (1 - y) * drawableH_}; }

// Ends every hold without waiting for SDL, at the last known positions since no event supplies
// one. Moves and releases that arrive later from the same mouse press or finger are ignored,
// because nothing owns the pointer any more.
void WindowInput::releasePointer() {
    input_.queueReleaseAll();
    if (buttonTouch_) input_.queueButtonTouchUp(buttonLast_);
    buttonTouch_ = false;
    if (owner_ == Owner::None) return;
    input_.queuePointerUp(last_);
    owner_ = Owner::None;
}

// Flags in the actions are only ever set here, so several events of one frame add up; clearing
// them is up to the caller.
void WindowInput::handle(const SDL_Event& e, Actions& a) {
    switch (e.type) {
        case SDL_QUIT: a.quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // The game hears of it (it opens its pause panel) before the loop stands still.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    a.focusLost = true;
                    input_.queueFocusLost();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: a.focusGained = true; break;
                case SDL_WINDOWEVENT_RESTORED: a.focusGained = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: a.resized = true; break;
                case SDL_WINDOWEVENT_EXPOSED: a.exposed = true; break;
                case SDL_WINDOWEVENT_CLOSE: a.quit = true; break;
                default: break;
            }
            break;
        // Mouse events SDL makes up from touches are ignored: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A mouse press while a finger holds the pointer is dropped, and its release is then
            // dropped too by the owner test below.
            if (owner_ != Owner::None) break;
            owner_ = Owner::Mouse;
            last_ = fromWindow(float(e.button.x), float(e.button.y));
            input_.queuePointerDown(last_);
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while the button is held; the game hears nothing of a mouse that
            // merely hovers.
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ != Owner::Mouse) break;
            last_ = fromWindow(float(e.motion.x), float(e.motion.y));
            input_.queuePointerMove(last_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (owner_ != Owner::Mouse) break;
            owner_ = Owner::None;
            last_ = fromWindow(float(e.button.x), float(e.button.y));
            input_.queuePointerUp(last_);
            break;
        case SDL_FINGERDOWN: {
            // A finger already down is not a new touch (browsers may repeat one).
            if ((owner_ == Owner::Finger && e.tfinger.fingerId == finger_) ||
                (buttonTouch_ && e.tfinger.fingerId == buttonFinger_))
                break;
            const glm::vec2 at = fromNormalised(e.tfinger.x, e.tfinger.y);
            // A finger becomes the button touch when the pointer is already taken, wherever it
            // lands, or when it lands on a button. So a thumb can steer while a second finger
            // presses, and a first finger on a button leaves the pointer free. onButton_ may be
            // unset.
            if (!buttonTouch_ && (owner_ != Owner::None || (onButton_ && onButton_(at)))) {
                buttonTouch_ = true;
                buttonFinger_ = e.tfinger.fingerId;
                buttonLast_ = at;
                input_.queueButtonTouchDown(at);
                break;
            }
            // Both places are taken: a third finger is ignored until it lifts and lands again.
            if (owner_ != Owner::None) break;
            owner_ = Owner::Finger;
            finger_ = e.tfinger.fingerId;
            last_ = at;
            input_.queuePointerDown(last_);
            break;
        }
        case SDL_FINGERMOTION:
            // The finger id tells the two touches apart, so they can move and lift in either
            // order.
            if (buttonTouch_ && e.tfinger.fingerId == buttonFinger_) {
                buttonLast_ = fromNormalised(e.tfinger.x, e.tfinger.y);
                input_.queueButtonTouchMove(buttonLast_);
                break;
            }
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) break;
            last_ = fromNormalised(e.tfinger.x, e.tfinger.y);
            input_.queuePointerMove(last_);
            break;
        case SDL_FINGERUP:
            if (buttonTouch_ && e.tfinger.fingerId == buttonFinger_) {
                buttonTouch_ = false;
                buttonLast_ = fromNormalised(e.tfinger.x, e.tfinger.y);
                input_.queueButtonTouchUp(buttonLast_);
                break;
            }
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) break;
            // The pointer is free from here on, but a finger still held as the button touch does
            // not inherit it; the next press does.
            owner_ = Owner::None;
            last_ = fromNormalised(e.tfinger.x, e.tfinger.y);
            input_.queuePointerUp(last_);
            break;
        case SDL_KEYDOWN: {
            // A held key makes the system send repeats, which would look like fresh presses to the
            // game.
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // These flags do not swallow the key: F11 and Return are also queued for the game
            // below, while F1 and F2 have no Key and stay with the loop.
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) a.toggleFullscreen = true;
            if (k == SDLK_F2) a.saveReplay = true;
            if (k == SDLK_F1) a.toggleInspector = true;
            if (const Key key = keyOf(k); key != Key::Count) input_.queueKeyDown(key);
            break;
        }
        case SDL_KEYUP:
            if (const Key key = keyOf(e.key.keysym.sym); key != Key::Count) input_.queueKeyUp(key);
            break;
        // Controllers plugged in or pulled out while the game runs play (and rumble) from then
        // on; SDL counts the two opens of one device.
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts a device index in this event but an instance id in the removal event, so
            // the two values cannot be matched with each other.
            openController(e.cdevice.which);
            Haptics::controllerAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            Haptics::controllerRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // The pad's id is not looked at: all connected controllers press the same set of keys.
            if (const Key key = buttonOf(e.cbutton.button); key != Key::Count) input_.queueKeyDown(key);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (const Key key = buttonOf(e.cbutton.button); key != Key::Count) input_.queueKeyUp(key);
            break;
        case SDL_CONTROLLERAXISMOTION: padAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
        default: break;
    }
}

}  // namespace plat
