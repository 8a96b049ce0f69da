/*
 * Writes and reads the player's record and the continue point through the preference store.
 * SaveData and LoadData find the registered player's record and pass it to Save and Load, which
 * convert it to and from JSON and leave the old data in place on failure. A continue takes two
 * steps: BeginContinue keeps the scene and stage in memory, and LevelStarted puts the stage back
 * once that scene runs. Save and Load are also exposed by name, through a wrapper that checks its
 * arguments.
 */
#include "levels/SaveManager.h"

#include <algorithm>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/world/ObjectPath.h"
#include "platform/core/Reflector.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "player/JoyStickDemoCharacterController.h"

void SaveManager::Save(CharacterState_SO& data, const std::string& key) {
    const auto fields = data.jsonFields();
    const plat::RecordJson::Text text = plat::RecordJson::write(fields);
    if (!text.ok()) {
        plat::Log::error("SaveManager: record \"" + key + "\" not saved, " + text.error +
                         "; the previous save is kept");
        return;
    }
    plat::Prefs::setString(key, text.json);
    plat::Prefs::flush();
}

void SaveManager::Load(CharacterState_SO& data, const std::string& key) {
    if (!plat::Prefs::hasKey(key)) return;
    const std::string text = plat::Prefs::getString(key);
    // Read into a copy: a save that parses but holds a value the game cannot use (a level
    // past its limit) is refused whole, like one that does not parse.
    CharacterState_SO read = data;
    // The fields are taken from the copy, so a read that fails halfway leaves `data` untouched.
    const auto fields = read.jsonFields();
    std::string error = plat::RecordJson::read(text, fields);
    // The range check runs only after a clean parse, so a parse error is the one reported.
    if (error.empty()) error = read.outOfRange();
    if (!error.empty()) {
        plat::Log::warn("SaveManager: saved record \"" + key + "\" not loaded, " + error +
                        "; the record is left as it was (the next level exit saves a fresh one)");
        return;
    }
    // The copy began with data's own values, so fields the text does not name come through this
    // assignment unchanged.
    data = read;
}

CharacterState_SO* SaveManager::PlayerRecord() {
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    // A missing player, state or record each ends in null, which SaveData and LoadData take as
    // nothing to do.
    CharacterState* state = player ? player->state.get() : nullptr;
    return state ? state->characterStateSo.get() : nullptr;
}

void SaveManager::SaveData() {
    if (CharacterState_SO* record = PlayerRecord()) Save(*record, record->name);
}

void SaveManager::LoadData() {
    if (CharacterState_SO* record = PlayerRecord()) Load(*record, record->name);
}

void SaveManager::LoadScene() {
    scenename = plat::activeSceneName();
    plat::Prefs::setString(scenename, sc);
}

std::string SaveManager::ContinueScene() const { return plat::Prefs::getString(scenename); }

void SaveManager::BeginContinue(const std::string& scene) {
    _continueScene = scene;
    // A hand-edited or foreign value below 1 would show "Stage 0": the counter starts at 1.
    _continueStage = std::max(1, plat::Prefs::getInt(kContinueStageKey, 1));
}

void SaveManager::LevelStarted() {
    const std::string active = plat::activeSceneName();
    // A pending continue is used up by the first level start, matching or not, so a later replay
    // does not put the old stage back. Continuing to "Level3" at stage 4 writes 4 under kStageKey
    // if "Level3" is active; in another scene the 4 is dropped.
    if (!_continueScene.empty()) {
        if (_continueScene == active) plat::Prefs::setInt(GameManager::kStageKey, _continueStage);
        _continueScene.clear();
    }
    plat::Prefs::setString(scenename, active);
    // Must follow the restore above, so that the stage is asked for after the continued value has
    // been put back.
    plat::Prefs::setInt(kContinueStageKey, GameManager::GetCurStageLevel());
    plat::Prefs::flush();
}

namespace {

// Save and Load by name take (record, key): the record as a reflected view of a
// CharacterState_SO (for example a CharacterState's characterStateSo) and a string.
template <void (SaveManager::*Fn)(CharacterState_SO&, const std::string&)>
plat::MethodInfo recordMethod(const char* name) {
    plat::MethodInfo m;
    m.name = name;
    m.arity = 2;
    // Fn is a template argument, so the lambda captures nothing and each wrapped method gets its
    // own call function.
    m.call = [](void* self, std::span<const plat::Value> args, plat::Value& result) {
        // The count is tested first, so a shorter argument list is refused before args[0] or
        // args[1] is touched. Returning false refuses the call without running the method.
        if (args.size() != 2 || !args[0].is<plat::ObjectView>() || !args[1].is<std::string>()) return false;
        const plat::ObjectView& view = args[0].as<plat::ObjectView>();
        // view.ptr carries no type of its own; this comparison is what makes the cast to
        // CharacterState_SO below valid.
        if (!view.ptr || view.type != plat::TypeRegistry::of<CharacterState_SO>()) return false;
        // `self` must point to the plat::Object base. Going through that type lets the compiler
        // adjust the address; a direct cast from void* would be wrong if the base did not sit at
        // the start of SaveManager.
        auto* manager = static_cast<SaveManager*>(static_cast<plat::Object*>(self));
        (manager->*Fn)(*static_cast<CharacterState_SO*>(view.ptr), args[1].as<std::string>());
        // Save and Load return nothing, so the caller gets an empty value.
        result = plat::Value{};
        return true;
    };
    return m;
}

}  // namespace

void SaveManager::reflect(plat::Reflector<SaveManager>& r) {
    r.field("scenename", &SaveManager::scenename)
        .field("sc", &SaveManager::sc)
        .property("Instance", [](SaveManager&) { return Instance(); })
        .property("IsInitialized", [](SaveManager&) { return IsInitialized(); })
        .method("SaveData", &SaveManager::SaveData)
        .method("LoadData", &SaveManager::LoadData)
        .method("LoadScene", &SaveManager::LoadScene)
        .property("ContinueScene", [](SaveManager& s) { return s.ContinueScene(); })
        .method("LevelStarted", &SaveManager::LevelStarted);
    // Added to the method list directly, because the record argument has to be unpacked from an
    // ObjectView by recordMethod.
    r.info().methods_.push_back(recordMethod<&SaveManager::Save>("Save"));
    r.info().methods_.push_back(recordMethod<&SaveManager::Load>("Load"));
}

static const bool registered = [] {
    plat::registerComponent<SaveManager>("SaveManager");
    plat::ObjectPath::addRoot("$save", [] {
        // Resolved at each lookup, so the path gives null while no manager exists.
        SaveManager* s = SaveManager::Instance();
        return s ? &s->sceneObject() : nullptr;
    });
    return true;
}();
