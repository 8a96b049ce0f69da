/*
 * Tracks whether the current level is cleared and carries out the scene changes that exits and the
 * lose panel ask for. The per-frame step derives `open` from the enemy parent's child count, and
 * the exits read that flag before calling in. next, rePlay and reStart save or erase at once, then
 * start a routine that calls LoadLevel, where the scene load begins. Those routines and
 * FollowScene share the index `i`. The registration at the end ties the lose button and the
 * player's record load to the single instance.
 */
#include "levels/LevelManager.h"

#include <algorithm>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "levels/SaveManager.h"
#include "levels/Transpoint.h"
#include "levels/TranspointOne.h"
#include "platform/world/Api.h"
#include "platform/world/ObjectPath.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tween.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/UIManager.h"
#include "ui/HitFeedback.h"
#include "ui/RunSummary.h"

void LevelManager::onFrame() {
    plat::SceneObject* enemies = plat::findByName(kEnemyParent);
    if (!enemies) return;  // no "Enemy" object: open keeps its value, L is not looked at
    // The identity of the parent object marks a level start: while the same object is found,
    // LevelStarted is not run again, and a different "Enemy" object counts as a new start.
    if (_startedEnemyParent.get() != enemies) {
        _startedEnemyParent = enemies;
        LevelStarted();
    }
    const bool wasOpen = open;
    open = enemies->childCount() < 1;
    // Acts on the change from closed to open, so the exits are reported once. When the last child
    // goes, wasOpen is false and open is true; one frame later both are true and this is skipped.
    if (open && !wasOpen) {
        std::vector<const plat::SceneObject*> exits;
        for (Transpoint* t : plat::findAll<Transpoint>()) exits.push_back(&t->sceneObject());
        for (TranspointOne* t : plat::findAll<TranspointOne>()) exits.push_back(&t->sceneObject());
        HitFeedback::ExitOpened(exits);
    }
    if (plat::Input::keyPressed(plat::Key::L)) {
        if (SaveManager* save = SaveManager::Instance()) save->LoadData();
    }
}

void LevelManager::LevelStarted() {
    const std::string active = plat::activeSceneName();
    const auto found = std::find(level.begin(), level.end(), active);
    if (found == level.end()) return;  // a test arena or a scene outside the play order
    if (SaveManager* save = SaveManager::Instance()) save->LevelStarted();
    RunSummary::LevelStarted();
}

void LevelManager::FollowScene(const std::string& scene) {
    const auto found = std::find(level.begin(), level.end(), scene);
    if (found != level.end()) i = int(found - level.begin());
}

void LevelManager::RestProperty() {
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    // The reset comes before SaveData so that the stored text holds the reset record. Without a
    // registered player both steps do nothing.
    if (player && player->state) player->state->RestStatus();
    if (SaveManager* save = SaveManager::Instance()) save->SaveData();
}

void LevelManager::next() {
    RestProperty();
    startRoutine(Next());
}

void LevelManager::rePlay() {
    // Stays set across the scene switch until the RecordReady listener below uses and clears it.
    hpMax = true;
    RestProperty();
    startRoutine(Replay());
}

void LevelManager::reStart() {
    plat::Log::info("111");
    // Erases the continue point along with the player's record; the next listed level to start
    // writes a new continue point.
    plat::Prefs::deleteAll();
    startRoutine(ReStart());
}

void LevelManager::LoadLevel(int index) {
    // The size is cast to int so that a negative index is compared as a signed number. With an
    // empty list even index 0 is refused, since 0 >= 0.
    if (index < 0 || index >= int(level.size())) {
        plat::Log::error("LevelManager on \"" + sceneObject().name + "\": level index " +
                         std::to_string(index) + " is outside its level list of " +
                         std::to_string(level.size()) +
                         " scene names; list the scenes in play order in the scene file");
        return;
    }
    plat::loadSceneAsync(level[size_t(index)]);
}

plat::Routine LevelManager::Next() {
    // With three scenes, i = 2 becomes 3 here and stays 3 through the wait; the check before
    // LoadLevel then makes it 0.
    i = i < kMaxIndex ? i + 1 : 0;  // past the list (or the limit) wraps to the first scene below
    // Raised before the load, so the continue point written when the next level starts already
    // carries the new stage. A wrap to the first scene raises it too.
    GameManager::UpStageLevel();
    co_await plat::WaitSeconds{kNextWaitSeconds};
    // Ended where they stand: no completion callback runs into the scene being left.
    plat::Tween::killAll();
    if (i >= int(level.size())) i = 0;
    LoadLevel(i);
}

// Not a coroutine itself: it hands back ReplayFrom's routine for the caller to start. `i` is kept,
// so the same scene loads again.
plat::Routine LevelManager::Replay() { return ReplayFrom(false); }

plat::Routine LevelManager::ReplayLevel1() { return ReplayFrom(true); }

plat::Routine LevelManager::ReplayFrom(bool firstLevel) {
    if (firstLevel) i = 0;
    plat::Tween::killAll();
    LoadLevel(i);
    co_await plat::WaitSeconds{kReplayStepSeconds};
    // Runs 0.1 s after the load was requested and acts on whichever player is registered by then.
    // Started through rePlay, it reads back the record RestProperty has just saved; started by
    // name, it reads whatever was saved last.
    if (SaveManager* save = SaveManager::Instance()) save->LoadData();
    co_await plat::WaitSeconds{kReplayStepSeconds};
    // The lose panel goes about 0.2 s after the load was requested, once both waits have passed.
    if (UIManager* ui = UIManager::Instance()) ui->HideLose();
}

plat::Routine LevelManager::ReStart() {
    i = 0;
    co_await plat::WaitSeconds{kNextWaitSeconds};
    LoadLevel(i);  // the restart leaves tweens running
    if (UIManager* ui = UIManager::Instance()) ui->ShowStart();
}

void LevelManager::reflect(plat::Reflector<LevelManager>& r) {
    using L = LevelManager;
    // The range given for `i` ends at kMaxIndex, not at the end of the list, so LoadLevel still
    // has to check the index.
    r.field("open", &L::open)
        .field("level", &L::level)
        .field("i", &L::i, 0, kMaxIndex)
        .field("hpMax", &L::hpMax)
        .property("Instance", [](L&) { return Instance(); })
        .property("IsInitialized", [](L&) { return IsInitialized(); })
        .method("next", &L::next)
        .method("rePlay", &L::rePlay)
        .method("reStart", &L::reStart)
        .method("RestProperty", &L::RestProperty)
        // The routines by name start them, as the operations above do.
        .method("Next", +[](L& l) { l.startRoutine(l.Next()); })
        .method("Replay", +[](L& l) { l.startRoutine(l.Replay()); })
        .method("ReplayLevel1", +[](L& l) { l.startRoutine(l.ReplayLevel1()); })
        .method("ReStart", +[](L& l) { l.startRoutine(l.ReStart()); });
}

static const bool registered = [] {
    plat::registerComponent<LevelManager>("LevelManager");
    // The lose panel's button replays the level.
    UIManager::ReplayAsked().addListener([] {
        // Looked up when the button is pressed rather than captured here, because this
        // registration runs during static initialization.
        LevelManager* level = LevelManager::Instance();
        if (!level) {
            plat::Log::warn("UIManager.LoseButton: no LevelManager in this run to replay the level; "
                            "add its object to the scene");
            return;
        }
        level->rePlay();
    });
    // The player's delayed Save step: the saved record over the stats' working record, then
    // the full health a replay after a defeat asked for.
    JoyStickDemoCharacterController::RecordReady().addListener([](JoyStickDemoCharacterController& player) {
        // The load has to precede the refill, or health held in the saved record would overwrite
        // the full value.
        if (SaveManager* save = SaveManager::Instance()) save->LoadData();
        LevelManager* level = LevelManager::Instance();
        if (!level) return;
        if (level->hpMax && player.state) player.state->setHp(player.state->MaxHp());
        // Cleared even when there was no state to refill, so one replay request does not carry
        // over to a later record load.
        level->hpMax = false;
    });
    plat::ObjectPath::addRoot("$level", [] {
        LevelManager* l = LevelManager::Instance();
        return l ? &l->sceneObject() : nullptr;
    });
    return true;
}();
