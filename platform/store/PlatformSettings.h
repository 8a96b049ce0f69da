#pragma once
#include "platform/store/SharedStore.h"

namespace plat {

// The platform's own settings (window size, fullscreen), in a file of their own so that
// erasing the game's preferences leaves them.
class PlatformSettings : public SharedStore<PlatformSettings> {
public:
    static constexpr const char* fileName = "platform.db";
};

}  // namespace plat
