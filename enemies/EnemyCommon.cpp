/*
 * Holds the steps the enemy kinds share, as static functions that keep no state of their own; what
 * must last between frames, such as BarFacing, is passed in by the caller. AwayFromPlayer(),
 * LifeSteal() and Tick() go through Player(), so they too need HasPlayer() to be true first.
 */
#include "enemies/EnemyCommon.h"

#include <cassert>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include <algorithm>
#include <array>

#include "platform/world/Api.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/services/Haptics.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/UIManager.h"

JoyStickDemoCharacterController& EnemyCommon::Player() {
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    // The assert vanishes when NDEBUG is defined, so the caller's HasPlayer() check is what keeps
    // the returned reference valid.
    assert(player && "callers check HasPlayer() first");
    return *player;
}

bool EnemyCommon::HasPlayer() { return JoyStickDemoCharacterController::Registered() != nullptr; }

void EnemyCommon::Pulse() {
    // Vibration is on from the HUD's first frame until its toggle turns it off.
    const UIManager* ui = UIManager::Instance();
    // With no HUD present the pulse still fires.
    if (!ui || ui->virBool) plat::Haptics::heavyImpact();
}

glm::vec3 EnemyCommon::Normalized(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0);
}

glm::vec3 EnemyCommon::AwayFromPlayer(const plat::Transform& enemy) {
    return Normalized(enemy.position() - Player().transform().position());
}

void EnemyCommon::LifeSteal() {
    CharacterState& s = *Player().state;
    if (s.Bloodthirstyv()) s.setHp(s.Hp() + s.BloodthirstyValue());
}

void EnemyCommon::ShowPieces(const std::vector<plat::Ref<plat::SceneObject>>& gray, int count,
                             const glm::vec3& push) {
    // A count of 5 with 3 entries gives 3, and -1 gives all. An unset entry still uses up its
    // place: A, unset, C with a count of 2 shows only A.
    const int n = count < 0 ? int(gray.size()) : std::min(count, int(gray.size()));
    for (int i = 0; i < n; ++i) {
        if (!gray[i]) continue;
        gray[i]->setActive(true);
        if (push == glm::vec3(0)) continue;
        if (auto* body = gray[i]->component<plat::RigidBody>()) body->addVelocityChange(push);
    }
}

void EnemyCommon::HideAll(const std::vector<plat::Ref<plat::SceneObject>>& parts) {
    for (const auto& p : parts) p->setActive(false);
}

void EnemyCommon::HoldBody(plat::RigidBody& body) {
    body.setVelocity(glm::vec3(0));
    body.kinematic = true;
    std::vector<plat::Collider*> volumes;
    body.sceneObject().components(volumes);
    for (plat::Collider* v : volumes) v->setEnabled(false);
}

void EnemyCommon::SpawnBlood(const plat::SceneObject& bloodFx, const plat::Transform& at) {
    plat::SceneObject* fx = plat::instantiate(bloodFx);
    fx->transform().setPosition(at.position());
}

void EnemyCommon::Remove(plat::Behaviour& enemy,
                         const std::vector<plat::Ref<plat::SceneObject>>& gray) {
    for (const auto& piece : gray) {
        if (!piece) continue;
        // Detached first, because hiding the enemy's object below would hide its children too and
        // the shrinking would not be seen.
        piece->transform().setParent(nullptr, true);
        // The callback holds its own copy of the reference, since the enemy owning the list is
        // destroyed long before the 2 s tween ends; it tests the copy because the piece may be
        // gone by then.
        plat::Ref<plat::SceneObject> p = piece;
        plat::Tween::scale(piece->transform(), glm::vec3(0), kPieceShrinkSeconds).onComplete([p] {
            if (p) p->setActive(false);
        });
    }
    enemy.sceneObject().setActive(false);
    enemy.destroy(&enemy.sceneObject(), kDestroyAfterHide);
}

void EnemyCommon::TurnToCamera(plat::Transform& bar, BarFacing& facing) {
    const plat::Camera* cam = plat::Camera::main();
    if (!cam) return;
    const glm::vec3 at = cam->transform().position();
    if (facing.turned && facing.cameraAt == at && facing.barVersion == bar.version()) return;
    bar.lookAt(at);
    // The version is read after the turn, because turning the bar can change it and an older value
    // would defeat the skip on the next call.
    facing = {true, bar.version(), at};
}

glm::vec3 EnemyCommon::ClosestPointOnBounds(const plat::Collider& c, const glm::vec3& p) {
    // Local extents of the shape around its centre, then the eight corners in world space.
    const glm::vec3 d = c.dimensions();
    glm::vec3 half{0.5f};
    switch (c.shape()) {
        case plat::Collider::Shape::Box: half = d * 0.5f; break;
        case plat::Collider::Shape::Sphere: half = glm::vec3(d.x); break;
        case plat::Collider::Shape::Capsule: {
            half = glm::vec3(d.x);
            // Along its axis a capsule reaches half its height but never less than its radius:
            // radius 0.5 and height 2 give 1, while height 0.6 gives 0.5.
            half[int(d.z)] = std::max(d.x, d.y * 0.5f);
            break;
        }
    }
    const plat::Transform& t = c.transform();
    // The bounds start inside out so that the first corner sets both. The negated max is needed
    // because min() for a float is the smallest positive normal value.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side of one axis: i = 5 gives +x, -y, +z.
        const glm::vec3 corner = c.center + glm::vec3(i & 1 ? half.x : -half.x,
                                                      i & 2 ? half.y : -half.y,
                                                      i & 4 ? half.z : -half.z);
        const glm::vec3 w = t.transformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // A point already inside the bounds comes back unchanged.
    return glm::clamp(p, lo, hi);
}

void EnemyCommon::Tick(CharacterState& enemy, float (CharacterState::*damage)() const) {
    JoyStickDemoCharacterController& player = Player();
    const float amount = ((*player.state).*damage)();
    // Tested before the damage, so the killing tick still earns experience and later ticks on the
    // dead enemy do not.
    if (enemy.Hp() > 0) player.AddExp(amount);
    enemy.DoDamage(amount);
}
