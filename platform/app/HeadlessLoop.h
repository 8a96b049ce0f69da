#pragma once
#include <functional>

#include "platform/app/AppOptions.h"

namespace plat {

class ReplayPlayer;
class World;

// Runs frames of a fixed time step without a window until the options say stop (frame
// count, a scene becoming active), the game quits or a stop signal comes (StopSignals). `perFrame` runs after every frame
// (tools: the autoplay bot, screenshots); returning false stops the run. With a replay,
// each frame's time comes from the recording and the run stops when it is played out.
// Returns the number of frames run.
int64_t runHeadless(World& world, const AppOptions& options,
                    const std::function<bool(World&)>& perFrame = {}, ReplayPlayer* replay = nullptr);

}  // namespace plat
