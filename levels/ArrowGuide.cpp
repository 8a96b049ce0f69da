/*
 * Picks a target for the guide arrow and turns the arrow towards it. onFirstFrame gathers the
 * other characters and the exit once; onFrame then idles until the guide opens, and from there
 * steers the arrow each frame that has a target. AutoFindTarget chooses between enemy and exit,
 * and _isFindingTarget records which, so that onFrame knows when a death calls for a new choice.
 */
#include "levels/ArrowGuide.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "levels/TranspointOne.h"
#include "platform/world/Api.h"
#include "platform/core/Reflector.h"
#include "platform/core/SceneObject.h"
#include "platform/time/Time.h"

static const bool registered = plat::registerComponent<ArrowGuide>("ArrowGuide");

namespace {

glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// A reference whose character no longer exists counts as dead too.
bool dead(const plat::Ref<CharacterState>& c) { return !c || c->Hp() <= 0; }

}  // namespace

void ArrowGuide::onFirstFrame() {
    CharacterState* own = componentInChildren<CharacterState>();
    // The guide's own character is left out, or it would be its own nearest target.
    for (CharacterState* c : plat::findAll<CharacterState>())
        if (c != own) _allCharacterStates.emplace_back(c);
    _transpoint = plat::World::current().findFirst<Transpoint>();
    if (!_transpoint) _transpoint = plat::World::current().findFirst<TranspointOne>();
}

void ArrowGuide::MoveToTranspoint() {
    Target = _transpoint ? &_transpoint->transform() : nullptr;
}

void ArrowGuide::AutoFindTarget() {
    Target = GetNaerTarget();
    if (!Target) {
        _isFindingTarget = false;
        MoveToTranspoint();
    } else {
        _isFindingTarget = true;
    }
}

plat::Transform* ArrowGuide::GetNaerTarget() {
    // Starting at the limit makes it exclusive: an enemy at exactly 1000 units passes the test
    // below but still yields null. For distances 30, 12 and 12 the last entry is chosen.
    float best = kFarthestTarget;
    const glm::vec3 here = transform().position();
    for (const auto& entry : _allCharacterStates) {
        if (dead(entry)) continue;
        const float d = glm::distance(entry->transform().position(), here);
        if (d <= best) {  // on equal distances the later entry wins
            _nearCharea = entry;
            best = d;
        }
    }
    if (best >= kFarthestTarget) return nullptr;
    return &_nearCharea->transform();
}

void ArrowGuide::dropDeadEntries() {
    // One pass by index: the entry that slides into a freed place waits for the next frame.
    for (size_t i = 0; i < _allCharacterStates.size(); ++i) {
        // With A and B dead in [A, B, C], A goes now and B, moved to index 0, goes next frame.
        if (!dead(_allCharacterStates[i])) continue;
        _state = _allCharacterStates[i];
        _allCharacterStates.erase(_allCharacterStates.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ArrowGuide::showArrow(bool on) {
    if (arrowTran && arrowTran->sceneObject().activeLocally() != on) arrowTran->sceneObject().setActive(on);
}

void ArrowGuide::onFrame() {
    if (!_isOpen) {
        dropDeadEntries();
        if (_allCharacterStates.empty()) {
            _isOpen = true;
            MoveToTranspoint();
        }
        // _isOpen is tested again because the empty list above may have just opened the guide with
        // the exit as target.
        if (_transpoint && !_isOpen &&
            glm::length(flat(_transpoint->transform().position() - transform().position())) < kOpenDistance) {
            _isOpen = true;
            AutoFindTarget();
        }
        if (!_isOpen) return;
    }
    if (!Target) return;
    const glm::vec3 v = flat(Target->position() - transform().position());
    // Beyond this test v is longer than 2 units, so lookRotation never gets a zero direction.
    if (glm::length(v) > kHideDistance) {
        if (arrowTran) {
            // A 0.02 s frame covers a fifth of the remaining turn; from 0.1 s on, the cap makes
            // the arrow face the target at once.
            const float f = std::min(1.f, kTurnRate * plat::Time::frameTime());
            arrowTran->setRotation(glm::slerp(arrowTran->rotation(), plat::lookRotation(v), f));
        }
        showArrow(true);
    } else {
        showArrow(false);
    }
    // Comes after the turn, so a new target steers the arrow from the next frame on.
    if (_isFindingTarget && dead(_nearCharea)) AutoFindTarget();
}

void ArrowGuide::reflect(plat::Reflector<ArrowGuide>& r) {
    r.field("_allCharacterStates", &ArrowGuide::_allCharacterStates)
        .field("_transpoint", &ArrowGuide::_transpoint)
        .field("arrowTran", &ArrowGuide::arrowTran)
        .field("_isOpen", &ArrowGuide::_isOpen)
        .field("Target", &ArrowGuide::Target)
        .field("_state", &ArrowGuide::_state)
        .field("_isFindingTarget", &ArrowGuide::_isFindingTarget)
        .field("_nearCharea", &ArrowGuide::_nearCharea)
        .method("MoveToTranspoint", &ArrowGuide::MoveToTranspoint)
        .method("AutoFindTarget", &ArrowGuide::AutoFindTarget);
}
