// What the page and its tests read from the running game, by C name (browser build only):
// the preference store as JSON, the active scene, any value by object path, a method called by path, and the log
// line for a save IndexedDB refused. Each returns text valid until the next call.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "platform/core/Value.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/world/ObjectPath.h"
#include "platform/world/World.h"

namespace {

std::string answer;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bladebloom_prefs_json() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : plat::Prefs::store().entries()) {
        if (const int* i = std::get_if<int>(&value))
            out[key] = *i;
        else
            out[key] = std::get<std::string>(value);
    }
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bladebloom_active_scene() {
    answer = plat::World::exists() ? plat::World::current().scenes().activeName() : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bladebloom_get(const char* path) {
    plat::Value v;
    std::string error;
    if (!plat::World::exists() || !plat::ObjectPath::get(plat::World::current(), path, v, error))
        answer = "error: " + error;
    else
        answer = plat::toText(v);
    return answer.c_str();
}

// Calls a method by object path with no arguments (tests: "$ui:UIManager.LevelUp").
EMSCRIPTEN_KEEPALIVE const char* bladebloom_call(const char* path) {
    plat::Value result;
    std::string error;
    if (!plat::World::exists() || !plat::ObjectPath::call(plat::World::current(), path, {}, result, error))
        answer = "error: " + error;
    else
        answer = plat::toText(result);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void bladebloom_storage_refused(const char* why) {
    plat::Log::error(std::string("Preferences: the browser refused to keep the last save (") + why +
                     "); the save before it is kept, and the game tries again at the next save");
}

}  // extern "C"
