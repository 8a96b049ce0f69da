#pragma once
#include "platform/store/SharedStore.h"

namespace plat {

// The game's preference store: the saved record, the stage counter, the scene to continue.
// NewGame and the HUD erase it whole with deleteAll(); the platform's own settings live
// apart in PlatformSettings and are not touched by that.
class Prefs : public SharedStore<Prefs> {
public:
    static constexpr const char* fileName = "prefs.db";
};

}  // namespace plat
