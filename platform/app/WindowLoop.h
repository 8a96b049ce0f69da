#pragma once
#include <functional>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/WindowTools.h"

namespace plat {

class World;

// Plays `world` in an SDL window with the measured frame time until the window closes, the
// game quits, a stop signal comes (StopSignals), or the options' frame count / until-scene
// is reached. The window opens at the
// remembered size (540 × 960 portrait the first time; --screen and --fullscreen override),
// F11 and Alt+Enter toggle full screen, and the world stands still while the window has no
// focus. With options.screenshotsDir set it also keeps every K-th frame as a PNG there, as
// the headless run does. `perFrame` runs after every frame; returning false stops. Returns the exit status:
// 0, or 2 when no window with an OpenGL 3.3 context can be opened or there is no display
// (the reason on stderr; SDL_VIDEODRIVER=offscreen runs it unseen, for tests and tools).
// `tools` adds a replay to play or the session recording to keep (WindowTools).
int runWindow(World& world, const AppOptions& options, const std::function<bool(World&)>& perFrame = {},
              const WindowTools& tools = {});

// Headless run that also renders offscreen and writes DIR/frame_NNNNNN.png every
// options.every frames (options.screenshotsDir). Developer capture requests made during the
// run are fulfilled as well. Returns 0, or 2 when no GL context can be made.
int runHeadlessWithScreenshots(World& world, const AppOptions& options,
                               const std::function<bool(World&)>& perFrame = {}, ReplayPlayer* replay = nullptr);

// --screenshots DIR --every K, shared by the window and the headless capture: whether this
// frame is one to keep; asking for it as DIR/frame_NNNNNN.png (written at the end of the
// frame, `written` counts the ones that were); the closing log line.
bool screenshotDue(const World& world, const AppOptions& options);
void requestScreenshot(const World& world, const AppOptions& options, int& written);
void reportScreenshots(const AppOptions& options, int written);

}  // namespace plat
