/*
 * Watches a list of characters and lowers the bridge when none is left alive. onFirstFrame limits
 * the navigation agents to cullMask, onFrame thins out the list, and OpenBridge chains two tweens
 * whose end raises the event and widens the masks to targetMask.
 */
#include "levels/DownWoodenBrdge.h"

#include "platform/world/Api.h"
#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Log.h"
#include "platform/tween/Tween.h"

static const bool registered = plat::registerComponent<DownWoodenBrdge>("DownWoodenBrdge");

void DownWoodenBrdge::onFirstFrame() {
    for (plat::NavAgent* agent : plat::findAll<plat::NavAgent>()) {
        plat::Log::debug(agent->sceneObject().name);
        agent->areaMask = cullMask;
    }
}

void DownWoodenBrdge::onFrame() {
    if (plat::Input::keyPressed(plat::Key::I)) OpenBridge();
    if (_isOpen) return;
    // One pass by index: the entry that slides into a freed place waits for the next frame.
    for (size_t i = 0; i < list.size(); ++i) {
        // An empty reference is dropped like a dead enemy.
        if (list[i] && list[i]->Hp() > 0) continue;
        _state = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A list that is empty from the start opens the bridge on the first frame.
    if (list.empty()) {
        // Set before the call, so the watch starts the sequence only once.
        _isOpen = true;
        OpenBridge();
    }
}

void DownWoodenBrdge::OpenBridge() {
    if (!targetTran || !birdgeTran || !opreateTran) {
        plat::Log::warn("DownWoodenBrdge on " + sceneObject().name +
                        ": targetTran, birdgeTran and opreateTran must all be set");
        return;
    }
    // Measured before anything moves and captured by value, so the swing uses this direction even
    // if the target shifts meanwhile.
    const glm::vec3 dir = targetTran->position() - birdgeTran->position();
    // The callbacks run after this method has returned; the reference lets them notice that the
    // component is gone.
    plat::Ref<DownWoodenBrdge> self(this);
    plat::Tween::localRotation(*opreateTran, {0, 0, -60}, kLeverSeconds).onComplete([self, dir] {
        if (!self || !self->birdgeTran) return;
        // Forward along dir with the world's down as up: the deck turns over onto its hinge.
        plat::Tween::rotation(*self->birdgeTran, plat::lookRotation(dir, {0, -1, 0}), kSwingSeconds)
            .onComplete([self] {
                if (!self) return;
                // Raised about 0.9 s after the start (0.4 + 0.5), and before the masks change, so
                // listeners run ahead of the agents' new areas.
                self->OnOpenEvent.invoke();
                setEveryAgentMask(self->targetMask);
            });
    });
}

void DownWoodenBrdge::setEveryAgentMask(int mask) {
    // Searches at the moment of the call, which includes agents created since the first frame.
    for (plat::NavAgent* agent : plat::findAll<plat::NavAgent>()) agent->areaMask = mask;
}

void DownWoodenBrdge::reflect(plat::Reflector<DownWoodenBrdge>& r) {
    r.field("targetTran", &DownWoodenBrdge::targetTran)
        .field("birdgeTran", &DownWoodenBrdge::birdgeTran)
        .field("opreateTran", &DownWoodenBrdge::opreateTran)
        .field("list", &DownWoodenBrdge::list)
        .field("_isOpen", &DownWoodenBrdge::_isOpen)
        .field("_state", &DownWoodenBrdge::_state)
        .field("targetMask", &DownWoodenBrdge::targetMask)
        .field("cullMask", &DownWoodenBrdge::cullMask)
        .method("OpenBridge", &DownWoodenBrdge::OpenBridge);
}
