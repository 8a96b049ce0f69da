/*
 * Turns joystick input and presses into movement, charged swings and skill effects. The joystick
 * callback smooths the stick into _moveDir and _animSpeed; the physics step moves the root from
 * them and reads from the animator whether a swing is running, which blocks walking, turning and
 * charging. The frame step handles the press, then turns the flags of the CharacterState into
 * speed and visuals, starts burn and poison routines, and tests for death. Skill methods write to
 * that CharacterState, and the frame step picks the changes up from there. They use it unchecked,
 * so onCreate must have found one before they are called.
 */
#include "player/JoyStickDemoCharacterController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "input/JoyStickPanel.h"
#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace {

// Compares with the object's own active flag, so skillTigger can call this every frame and
// setActive runs only on a change.
void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o && o->activeLocally() != on) o->setActive(on);
}

// Shows the object and plays its particle effect from the start.
void playFromStart(const plat::Ref<plat::SceneObject>& o) {
    if (!o) return;
    o->setActive(true);
    if (auto* fx = o->component<plat::ParticleEffect>()) {
        fx->stop();
        fx->clear();
        fx->play();
    }
}

}  // namespace

// --- creation and first frame -----------------------------------------------------------

void JoyStickDemoCharacterController::onCreate() {
    nav = component<plat::NavAgent>();
    if (wp) {
        tempWeaponScale = wp->localScale();
        scaleSize = tempWeaponScale.x;
    }
    if (attackRange) tempAttackRangeScale = attackRange->localScale();
    // Hooks of a new copy run parent first, before its children count as active, so the
    // look-ups include inactive children.
    _animator = componentInChildren<plat::Animator>(true);
    // Every player makes its own canvas and joystick.
    if (JoyStickPanel* panel = JoyStickPanel::GetJoyStickPanel(true, nullptr)) {
        panel->OnJoyStickInput(*this, &JoyStickDemoCharacterController::OnJoyStickInput);
    }
    _animSpeedHash = plat::Animator::paramId("speed");
    state = componentInChildren<CharacterState>(true);
    tempScale = transform().localScale();
    myRotation = transform().rotation();
    // The bar shows health by its fill, which only a filled image draws (scene files cannot
    // name an image's type: "type" there is the component's).
    if (hp) hp->type = plat::ImageType::Filled;
}

void JoyStickDemoCharacterController::onFirstFrame() {
    if (GameManager::Instance()) GameManager::Instance()->RisPlayer(this);
    callLater("Save", kSaveDelaySeconds);
    // Replaces the root rotation taken in onCreate, and onFrame then applies this one every frame;
    // without a fireBall object the earlier one stays.
    if (fireBall) myRotation = fireBall->transform().rotation();
}

JoyStickDemoCharacterController* JoyStickDemoCharacterController::Registered() {
    return dynamic_cast<JoyStickDemoCharacterController*>(GameManager::RegisteredPlayer());
}

plat::SignalOf<JoyStickDemoCharacterController&>& JoyStickDemoCharacterController::RecordReady() {
    // Built on the first call, so a listener added during static initialisation in another source
    // file never meets an unbuilt signal. All players share it; the argument tells which one is
    // ready.
    static plat::SignalOf<JoyStickDemoCharacterController&> signal;
    return signal;
}

void JoyStickDemoCharacterController::Save() { RecordReady().invoke(*this); }

// --- movement ---------------------------------------------------------------------------

void JoyStickDemoCharacterController::OnJoyStickInput(glm::vec2 inputDir) {
    const float dt = plat::Time::frameTime();
    // Pushing the stick up moves away from the camera.
    const plat::Camera* cam = plat::Camera::main();
    const float yaw = cam ? cam->transform().localAnglesDeg().y : 0;
    // Only the camera's yaw is used, so a tilted camera does not send the movement into the
    // ground. With yaw 90, stick up (0, 50) becomes (50, 0, 0).
    const glm::vec3 d = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                        glm::vec3(inputDir.x, 0, inputDir.y);
    // Closes a share of the gap on each call: with dt 0.02 it is a tenth, so from rest a full push
    // of 50 gives 5, then 9.5, then 13.55. The cap at 1 keeps a frame longer than 0.2 s from
    // overshooting the stick.
    _moveDir = glm::mix(_moveDir, d, std::min(1.f, dt * 5));
    // Comes before len is taken, so the call that zeroes the vector also zeroes the animation
    // speed. Both lengths are tested, since a fresh push starts from a short _moveDir too.
    if (glm::length(d) < kStillMoveDir && glm::length(_moveDir) < kStillMoveDir) _moveDir = glm::vec3(0);
    const float len = glm::length(_moveDir);
    _animSpeed = len / kMaxMoveDir;
    clampAnimSpeed = std::clamp(_animSpeed, 0.f, 1.f);
    if (!IsAttacking() && _animator) _animator->setFloat(_animSpeedHash, clampAnimSpeed);
    if (len > 0.01f && !isDie && !IsAttacking() && model) {
        const glm::quat target = glm::angleAxis(std::atan2(_moveDir.x, _moveDir.z), glm::vec3(0, 1, 0));
        glm::quat from = model->rotation();
        glm::quat to = target;
        if (glm::dot(from, to) < 0) to = -to;  // the short way round
        // Mixing quaternions component by component shortens the result, so it is normalised below
        // to stay a pure rotation. At dt 0.02 the model covers a fifth of the remaining turn per
        // call.
        const float t = std::min(1.f, dt * 10);
        model->setRotation(glm::normalize(glm::quat(from.w + (to.w - from.w) * t,
                                                    from.x + (to.x - from.x) * t,
                                                    from.y + (to.y - from.y) * t,
                                                    from.z + (to.z - from.z) * t)));
    }
    if (len > kMaxMoveDir) _moveDir = _moveDir / len * kMaxMoveDir;
}

bool JoyStickDemoCharacterController::IsDrag() const {
    // Keys and a controller's stick steer without a press, and walk onto jump pads too.
    return (down || plat::Input::steering()) && glm::length(_moveDir) > 0.05f;
}

void JoyStickDemoCharacterController::onPhysicsStep() {
    // The flags are refreshed only here, so IsAttacking() shows the animator as of the last
    // physics step: a swing begun in TapAttack counts from the next step at the earliest.
    if (_animator) {
        const plat::AnimatorStateView cur = _animator->currentState();
        _isAttacking1 = cur.isName("PlayerAttack");
        _isAttacking2 = cur.isName("PlayerAttack1");
    }
    // The limit 0.1 means a vector of 5 units out of 50. OnJoyStickInput turns the model from 0.01
    // units on, so a light push turns the player on the spot.
    if (_animSpeed > 0.1f && !IsAttacking() && !isDie) {
        // At full stick and speed 1.2: 50 × 0.07 × 1.2 = 4.2 world units per second.
        transform().translate(_moveDir * (plat::Time::frameTime() * SpeedOffset * speed), true);
    }
}

// --- per-frame step ---------------------------------------------------------------------

void JoyStickDemoCharacterController::onFrame() {
    transform().setRotation(myRotation);  // only the model turns
    if (nav && _animator && nav->onOffMeshLink()) _animator->setTrigger("jump");
    TapAttack();
    skillTigger();
    if (state && state->Hp() <= 0 && !isDie) {
        // Latched, so the trigger fires once although Hp may stay at or below 0 on later frames.
        isDie = true;
        if (_animator) _animator->setTrigger("die");
    }
    if (hp && state && state->MaxHp() != 0) hp->fillAmount = state->Hp() / state->MaxHp();
    if (hpTrans) {
        if (const plat::Camera* cam = plat::Camera::main()) hpTrans->lookAt(cam->transform().position());
    }
}

void JoyStickDemoCharacterController::TapAttack() {
    const float dt = plat::Time::frameTime();
    // The press is the finger's, or the action key's / button's (Space, J, controller A or
    // right trigger): held to charge, released to swing, the same way. With both, the swing
    // comes when the last of them lets go.
    const bool pressDown = plat::Input::pointerDown() || plat::Input::actionDown();
    const bool pressHeld = plat::Input::pointerHeld() || plat::Input::actionHeld();
    const bool pressUp = (plat::Input::pointerUp() && !plat::Input::actionHeld()) ||
                         (plat::Input::actionUp() && !plat::Input::pointerHeld());
    if (pressDown) down = true;
    if (pressHeld && down && !isDie && !IsAttacking()) {
        show(c120, true);
        // Tested before the growth, so scaleSize can end one frame's step above 1.5. From a weapon
        // of size 1 the full charge takes 5 seconds, in which the range gains 1 in x and z.
        if (scaleSize <= kMaxWeaponScale) {
            // The range grows continuously, 0.2 per second in x and z; the weapon in steps.
            if (attackRange) {
                attackRange->setLocalScale(attackRange->localScale() + glm::vec3(1, 0, 1) * 0.2f * dt);
            }
            scaleSize += dt * 0.1f;
            changeSize += dt * 0.1f;
            // Growth of 0.1 takes a second, so a held press tweens the weapon from 1 to about 1.1,
            // then 1.2, and so on. scaleSize runs on smoothly between these steps, and the swing
            // sound reads that value.
            if (changeSize >= 0.1f) {
                changeSize = 0;
                if (wp) {
                    plat::Tween::killTweensOf(*wp);
                    plat::Tween::scale(*wp, glm::vec3(scaleSize), 0.1f).setEase(plat::Ease::OutBounce);
                }
            }
        }
    }
    if (pressUp && !isDie) {
        show(c120, false);
        down = false;
        // A fuller charge swings a heavier blade: the whoosh plays slower, longer and lower.
        const float reach = kMaxWeaponScale - tempWeaponScale.x;
        // Share of the possible growth: from size 1, a scaleSize of 1.25 gives 0.5, so the last
        // two arguments below are 0.9 and 0.925. A weapon created at 1.5 or larger has no room to
        // grow and counts as 0, which also avoids dividing by zero.
        const float charge = reach > 0 ? std::clamp((scaleSize - tempWeaponScale.x) / reach, 0.f, 1.f) : 0.f;
        plat::Sound::playAt("swing", transform().position(), 0.8f + 0.2f * charge, 1.15f - 0.45f * charge);
        // These two names must match the ones onPhysicsStep tests, or IsAttacking() would stay
        // false during the swing and the player could walk and charge through it.
        if (_animator) _animator->crossFade(state && state->Attack1() ? "PlayerAttack1" : "PlayerAttack", 0.1f);
    }
    if (plat::Input::keyPressed(plat::Key::R) && state) {
        state->RestStatus();
        state->LevelUp();
        plat::Log::info("--->重置完成");
    }
}

// Puts the charge back to the weapon's creation size. TapAttack does not do so on release, so
// until this is called the next press goes on from the size reached.
void JoyStickDemoCharacterController::RestWP() {
    if (wp) plat::Tween::killTweensOf(*wp);
    scaleSize = tempWeaponScale.x;
    changeSize = 0;
}

// --- experience, damage over time, hit effect -------------------------------------------

void JoyStickDemoCharacterController::SetAddExp(float add) { _addition = std::max(0.01f, add); }

void JoyStickDemoCharacterController::AddExp(float harmExp) {
    if (state) state->setExp(state->Exp() + _addition * harmExp);
}

// Ticks at about 0, 1 and 2 seconds pass 2 points each to DoDamage, 6 in all. Clearing isPoi right
// after the last tick lets skillTigger start a waiting request on its next pass. state is used
// unchecked; skillTigger tests it before starting this.
plat::Routine JoyStickDemoCharacterController::PoisoningDamage() {
    state->DoDamage(kPoisonTick);
    if (poiEmoji && emojiTrans) {
        instantiate(*poiEmoji, emojiTrans->position(), poiEmoji->transform().rotation(), emojiTrans.get());
    }
    co_await plat::WaitSeconds{kTickSeconds};
    state->DoDamage(kPoisonTick);
    co_await plat::WaitSeconds{kTickSeconds};
    state->DoDamage(kPoisonTick);
    isPoi = false;
}

// Same rhythm as the poisoning, 3 × 1.5 = 4.5 points. skillTigger switches the burning visual on
// and the end of this routine switches it off.
plat::Routine JoyStickDemoCharacterController::FireDamage() {
    state->DoDamage(kFireTick);
    co_await plat::WaitSeconds{kTickSeconds};
    state->DoDamage(kFireTick);
    co_await plat::WaitSeconds{kTickSeconds};
    state->DoDamage(kFireTick);
    isFire = false;
    show(fireDam, false);
}

void JoyStickDemoCharacterController::PlayHitEffect(glm::vec3 hitPoint, glm::vec3 hitNormal) {
    if (!hitEffect) return;
    plat::Transform& t = hitEffect->transform();
    // One effect object serves all hits: a new hit moves and restarts it, cutting the last one
    // short. Looking at a point one normal away from the hit turns it outwards from the surface.
    t.setPosition(hitPoint);
    t.lookAt(hitPoint + hitNormal);
    playFromStart(hitEffect);
}

// --- skills -----------------------------------------------------------------------------

void JoyStickDemoCharacterController::FireBall() {
    state->setFireBall(true);
    state->setFireBallDam(state->FireBallDam() + 0.2f);
}
void JoyStickDemoCharacterController::SpeedUp() {
    // While this flag is set, skillTigger copies Speed() into speed in place of kBaseSpeed, not on
    // top of it.
    state->setSpeedUp(true);
    state->setSpeed(state->Speed() + 0.2f);
}
void JoyStickDemoCharacterController::ShieldGet() {
    state->setShield(true);
    state->setDef(state->Def() + 0.2f);
}
void JoyStickDemoCharacterController::HpUp() {
    state->setHpUp(true);
    state->setHp(state->Hp() + 10);  // may pass MaxHp until the stats' next clamp
    callLater("HpUpClose", 1);
}
void JoyStickDemoCharacterController::HZ() {
    state->setHZ(true);
    state->setDef(state->Def() + 0.1f);
}
void JoyStickDemoCharacterController::PoiBall() {
    state->setPoiBall(true);
    state->setPoiBallDam(state->PoiBallDam() + 0.2f);
}
void JoyStickDemoCharacterController::Attack1() {
    state->setAttack1(true);
    state->setAttack(state->Attack() + 0.1f);
}
// Repeated calls shrink the requirement ever less: 100 becomes 90, then 81.
void JoyStickDemoCharacterController::LevelUpSpeed() { state->setMaxExp(state->MaxExp() * 0.9f); }
void JoyStickDemoCharacterController::JianQi() {
    state->setJianQi(true);
    state->setAttack(state->Attack() + 0.1f);
}
void JoyStickDemoCharacterController::Bloodthirstyv() {
    state->setBloodthirstyv(true);
    state->setBloodthirstyValue(state->BloodthirstyValue() + 0.1f);
}
void JoyStickDemoCharacterController::ThunderBall() {
    state->setThunderBall(true);
    state->setThunderBallDam(state->ThunderBallDam() + 0.2f);
}
void JoyStickDemoCharacterController::MaxHpUp() { state->setMaxHp(state->MaxHp() + 5); }
void JoyStickDemoCharacterController::SprintDis() { state->setSprintDis(state->SprintDis() + 0.05f); }

void JoyStickDemoCharacterController::DamBody() {
    // No guard: every call applies its gains and schedules its own close.
    state->setDamBodyTime(15);
    state->setCoolingTime(60);
    // DamBodyClose takes back these same amounts of Attack and MaxHp, so a change here needs one
    // there. Two overlapping calls add 10 attack and their two closes remove 10.
    state->setAttack(state->Attack() + 5);
    state->setMaxHp(state->MaxHp() + 10);
    state->setHp(state->Hp() + 10);
    startRoutine(Big());
    callLater("DamBodyClose", state->DamBodyTime());
}

void JoyStickDemoCharacterController::DamBodyClose() {
    startRoutine(Small());
    state->setAttack(state->Attack() - 5);
    state->setMaxHp(state->MaxHp() - 10);  // Hp comes down with the stats' per-frame clamp
}

// The loop in BodyScale ends on its first argument, so the goal is passed first: Big runs 1.05,
// 1.1 up to 1.5, and Small 1.45, 1.4 down to 1.
plat::Routine JoyStickDemoCharacterController::Big() { return BodyScale(kBodyScale, 1); }
plat::Routine JoyStickDemoCharacterController::Small() { return BodyScale(1, kBodyScale); }

plat::Routine JoyStickDemoCharacterController::BodyScale(float from, float to) {
    // Ten steps 0.1 s apart, the first at once: c counts 9 ... 0, f = from + (to - from) × c/10.
    for (int c = static_cast<int>(kBodySteps); c > 0;) {
        --c;
        // Scales the stored creation size, not the current one, so the steps do not multiply up
        // and Small ends on the original scale. kBodySteps is a float, which keeps c / kBodySteps
        // from being an integer division that gives 0.
        transform().setLocalScale(tempScale * std::lerp(from, to, c / kBodySteps));
        co_await plat::WaitSeconds{kBodyStepSeconds};
    }
}

void JoyStickDemoCharacterController::StudySkillEffect() { playFromStart(skillEffect); }

void JoyStickDemoCharacterController::LevelUp() {
    show(levelUp, true);
    callLater("LevelUpClose", 1);
}
void JoyStickDemoCharacterController::LevelUpClose() { show(levelUp, false); }
void JoyStickDemoCharacterController::HpUpClose() { state->setHpUp(false); }
void JoyStickDemoCharacterController::RestAllSkill() { state->RestStatus(); }

void JoyStickDemoCharacterController::skillTigger() {
    // Without a CharacterState a burn or poison request stays set, and no routine that needs state
    // is started.
    if (!state) return;
    const bool fast = state->SpeedUp();
    speed = fast ? state->Speed() : kBaseSpeed;
    show(speedUp, fast);
    show(fireBall, state->FireBall());
    show(poiBall, state->PoiBall());
    show(thunderBall, state->ThunderBall());
    show(shield, state->Shield());
    show(hpUp, state->HpUp());
    if (state->HZ()) {
        // Open for 3 s, invincible for 2 s, over and over.
        hZTime += plat::Time::frameTime();
        if (hZTime >= kHZOpenSeconds) {
            show(hZ, true);
            state->setInvincibility(true);
        }
        // Tested after the opening, so a long frame that jumps from 2.9 to 5 opens and closes in
        // the same pass. Restarting from 0 drops any time past 5.
        if (hZTime >= kHZCycleSeconds) {
            show(hZ, false);
            state->setInvincibility(false);
            hZTime = 0;
        }
    }
    // A request that comes while its routine runs waits, merged, for the routine's end.
    if (poisoning && !isPoi) {
        // The running flag keeps the next pass from starting a second routine. The request is
        // dropped at the start, not at the end, so one set during the run is not wiped.
        isPoi = true;
        poisoning = false;
        startRoutine(PoisoningDamage());
    }
    if (fire && !isFire) {
        isFire = true;
        show(fireDam, true);
        fire = false;
        startRoutine(FireDamage());
    }
}

// --- registry ---------------------------------------------------------------------------

void JoyStickDemoCharacterController::reflect(plat::Reflector<JoyStickDemoCharacterController>& r) {
    using C = JoyStickDemoCharacterController;
    r.field("_moveDir", &C::_moveDir)
        .field("_animator", &C::_animator)
        .field("_animSpeedHash", &C::_animSpeedHash)
        .field("_animSpeed", &C::_animSpeed)
        .field("clampAnimSpeed", &C::clampAnimSpeed)
        .field("speed", &C::speed)
        .field("model", &C::model)
        .field("myRotation", &C::myRotation)
        .field("tempScale", &C::tempScale)
        .field("nav", &C::nav)
        .field("wp", &C::wp)
        .field("attackRange", &C::attackRange)
        .field("scaleSize", &C::scaleSize)
        .field("changeSize", &C::changeSize)
        .field("tempWeaponScale", &C::tempWeaponScale)
        .field("tempAttackRangeScale", &C::tempAttackRangeScale)
        .field("c120", &C::c120)
        .field("down", &C::down)
        .field("_isAttacking1", &C::_isAttacking1)
        .field("_isAttacking2", &C::_isAttacking2)
        .field("jianqi", &C::jianqi)
        .field("jianqiTrans", &C::jianqiTrans)
        .field("state", &C::state)
        .field("hp", &C::hp)
        .field("hpTrans", &C::hpTrans)
        .field("isDie", &C::isDie)
        .field("fire", &C::fire)
        .field("poisoning", &C::poisoning)
        .field("isFire", &C::isFire)
        .field("isPoi", &C::isPoi)
        .field("fireDam", &C::fireDam)
        .field("poiEmoji", &C::poiEmoji)
        .field("emojiTrans", &C::emojiTrans)
        .field("hitEffect", &C::hitEffect)
        .field("hitBodyTran", &C::hitBodyTran)
        .field("_addition", &C::_addition)
        .field("fireBall", &C::fireBall)
        .field("speedUp", &C::speedUp)
        .field("shield", &C::shield)
        .field("levelUp", &C::levelUp)
        .field("skillEffect", &C::skillEffect)
        .field("hpUp", &C::hpUp)
        .field("hZ", &C::hZ)
        .field("poiBall", &C::poiBall)
        .field("thunderBall", &C::thunderBall)
        .field("hZTime", &C::hZTime)
        .property("SpeedOffset", [](C&) { return SpeedOffset; })
        .property("IsAttacking", &C::IsAttacking)
        .property("IsDrag", &C::IsDrag)
        .property("GetForward", &C::GetForward);
    // The routine methods only return a plat::Routine, so their entries wrap the call in
    // startRoutine to make it run. The names passed to callLater (Save, HpUpClose, DamBodyClose,
    // LevelUpClose) are all listed here; rename both places together.
    r.method("OnJoyStickInput", &C::OnJoyStickInput)
        .method("AddExp", &C::AddExp)
        .method("SetAddExp", &C::SetAddExp)
        .method("PlayHitEffect", &C::PlayHitEffect)
        .method("RestWP", &C::RestWP)
        .method("Save", &C::Save)
        .method("PoisoningDamage", +[](C& c) { c.startRoutine(c.PoisoningDamage()); })
        .method("FireDamage", +[](C& c) { c.startRoutine(c.FireDamage()); })
        .method("FireBall", &C::FireBall)
        .method("SpeedUp", &C::SpeedUp)
        .method("ShieldGet", &C::ShieldGet)
        .method("HpUp", &C::HpUp)
        .method("HZ", &C::HZ)
        .method("PoiBall", &C::PoiBall)
        .method("Attack1", &C::Attack1)
        .method("LevelUpSpeed", &C::LevelUpSpeed)
        .method("JianQi", &C::JianQi)
        .method("Bloodthirstyv", &C::Bloodthirstyv)
        .method("ThunderBall", &C::ThunderBall)
        .method("MaxHpUp", &C::MaxHpUp)
        .method("SprintDis", &C::SprintDis)
        .method("DamBody", &C::DamBody)
        .method("StudySkillEffect", &C::StudySkillEffect)
        .method("LevelUp", &C::LevelUp)
        .method("LevelUpClose", &C::LevelUpClose)
        .method("HpUpClose", &C::HpUpClose)
        .method("DamBodyClose", &C::DamBodyClose)
        .method("Big", +[](C& c) { c.startRoutine(c.Big()); })
        .method("Small", +[](C& c) { c.startRoutine(c.Small()); })
        .method("RestAllSkill", &C::RestAllSkill)
        .method("skillTigger", &C::skillTigger);
}

static const bool registered = [] {
    plat::registerComponent<JoyStickDemoCharacterController>("JoyStickDemoCharacterController");
    // Any character's level-up shows the registered player's level-up visual.
    CharacterState::LevelledUp().addListener([] {
        // Looked up at each event instead of captured, because the listener stays while players
        // come and go; with no player registered the event does nothing.
        if (JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered()) {
            player->LevelUp();
        }
    });
    return true;
}();
