#include "platform/app/WindowInput.h"

#include <SDL2/SDL.h>

#include "platform/services/Haptics.h"

namespace plat {
namespace {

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
        default: return Key::Count;
    }
}

}  // namespace

void WindowInput::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowW_ = windowWidth > 0 ? windowWidth : 1;
    windowH_ = windowHeight > 0 ? windowHeight : 1;
    drawableW_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableH_ = drawableHeight > 0 ? drawableHeight : 1;
}

glm::vec2 WindowInput::fromWindow(float x, float y) const {
    const float sx = float(drawableW_) / windowW_, sy = float(drawableH_) / windowH_;
    return {x * sx, drawableH_ - y * sy};
}

glm::vec2 WindowInput::fromNormalised(float x, float y) const { return {x * drawableW_, (1 - y) * drawableH_}; }

void WindowInput::releasePointer() {
    if (buttonTouch_) input_.queueButtonTouchUp(buttonLast_);
    buttonTouch_ = false;
    if (owner_ == Owner::None) return;
    input_.queuePointerUp(last_);
    owner_ = Owner::None;
}

void WindowInput::handle(const SDL_Event& e, Actions& a) {
    switch (e.type) {
        case SDL_QUIT: a.quit = true; break;
        // Controllers plugged in or pulled out while the game runs rumble from then on.
        case SDL_CONTROLLERDEVICEADDED: Haptics::controllerAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Haptics::controllerRemoved(e.cdevice.which); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: a.focusLost = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: a.focusGained = true; break;
                // A minimised game stands still as one without focus does.
                case SDL_WINDOWEVENT_MINIMIZED: a.focusLost = true; break;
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
            if (owner_ != Owner::None) break;
            owner_ = Owner::Mouse;
            last_ = fromWindow(float(e.button.x), float(e.button.y));
            input_.queuePointerDown(last_);
            break;
        case SDL_MOUSEMOTION:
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
            if (!buttonTouch_ && (owner_ != Owner::None || (onButton_ && onButton_(at)))) {
                buttonTouch_ = true;
                buttonFinger_ = e.tfinger.fingerId;
                buttonLast_ = at;
                input_.queueButtonTouchDown(at);
                break;
            }
            if (owner_ != Owner::None) break;
            owner_ = Owner::Finger;
            finger_ = e.tfinger.fingerId;
            last_ = at;
            input_.queuePointerDown(last_);
            break;
        }
        case SDL_FINGERMOTION:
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
            owner_ = Owner::None;
            last_ = fromNormalised(e.tfinger.x, e.tfinger.y);
            input_.queuePointerUp(last_);
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) a.toggleFullscreen = true;
            if (k == SDLK_F2) a.saveReplay = true;
            if (k == SDLK_F1) a.toggleInspector = true;
            if (const Key key = keyOf(k); key != Key::Count) input_.queueKey(key);
            break;
        }
        default: break;
    }
}

}  // namespace plat
