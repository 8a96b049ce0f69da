// The test program reads the project settings at start-up, as the game does, so that layer
// names in test tables (evaluated before any world is made) are the project's.
#include "platform/scene/ProjectSettings.h"
#include "platform/services/Log.h"

namespace {

const bool loaded = [] {
    const std::string error = plat::ProjectSettings::load();
    if (!error.empty()) plat::Log::error(error);
    return error.empty();
}();

}  // namespace
