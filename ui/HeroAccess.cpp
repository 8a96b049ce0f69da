/*
 * Reads and calls the registered player by member name through its type information, not by direct
 * access. Player() fetches the current player from the GameManager and the other entry points
 * start from it, so no player pointer is cached between calls. State() and IsDie() share
 * readField(), which gives an empty value when the name is not found.
 */
#include "ui/HeroAccess.h"

#include <string>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/TypeInfo.h"
#include "platform/services/Log.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

// A missing member is a build mismatch, not bad data: say so once, not every frame.
void warnOnce(bool& said, const std::string& text) {
    if (said) return;
    said = true;
    plat::Log::warn(text);
}

// `said` belongs to the caller, so a warning about one member does not silence the warning about
// another.
plat::Value readField(JoyStickDemoCharacterController* player, std::string_view name, bool& said) {
    const plat::FieldInfo* f = player->typeInfo() ? player->typeInfo()->field(name) : nullptr;
    if (!f) {
        warnOnce(said, "UI: JoyStickDemoCharacterController has no reflected member \"" + std::string(name) +
                           "\"; the HUD cannot show it");
        return {};
    }
    return f->get(static_cast<plat::Object*>(player));
}

}  // namespace

JoyStickDemoCharacterController* HeroAccess::Player() {
    GameManager* game = GameManager::Instance();
    return game ? game->Player.get() : nullptr;
}

CharacterState* HeroAccess::State() {
    static bool said = false;
    JoyStickDemoCharacterController* player = Player();
    if (!player) return nullptr;
    const plat::Value v = readField(player, "state", said);
    if (!v.is<plat::ObjectView>()) return nullptr;
    // The view holds a bare address and its type. The type must turn that address into an object
    // pointer before dynamic_cast can test for CharacterState; another class gives null.
    const plat::ObjectView& view = v.as<plat::ObjectView>();
    if (!view.ptr || !view.type || !view.type->isObject()) return nullptr;
    return dynamic_cast<CharacterState*>(view.type->asObject(view.ptr));
}

bool HeroAccess::IsDie() {
    static bool said = false;
    JoyStickDemoCharacterController* player = Player();
    if (!player) return false;
    bool dead = false;
    // toBool()'s result is not looked at: `dead` stays false unless the conversion writes to it.
    readField(player, "isDie", said).toBool(dead);
    return dead;
}

bool HeroAccess::Call(std::string_view method) {
    JoyStickDemoCharacterController* player = Player();
    if (!player) {
        plat::Log::warn("UI: no registered player to call " + std::string(method) + " on");
        return false;
    }
    const plat::MethodInfo* m = player->typeInfo() ? player->typeInfo()->method(method) : nullptr;
    plat::Value result;
    // No arguments are passed, and whatever the method returns is dropped with `result`.
    if (!m || !m->call(static_cast<plat::Object*>(player), {}, result)) {
        plat::Log::warn("UI: JoyStickDemoCharacterController has no method " + std::string(method) +
                        " callable without arguments");
        return false;
    }
    return true;
}
