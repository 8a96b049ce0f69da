#pragma once
#include <string>
#include <string_view>

namespace plat {

// The kinds of device the game is built for; names are lower case ("linux", "ios", ...).
enum class PlatformKind { Linux, Windows, MacOS, Android, Ios, Web };
std::string_view platformKindName(PlatformKind kind);

// What the game knows about the running application: where its data lives, its name,
// the screen, and whether it has been asked to quit. Main thread only.
class Application {
public:
    // The user's data directory (preference store, log, screenshots), created on demand:
    // the setDataPath() override (from --data-dir), else $XDG_DATA_HOME/bladebloom, else
    // $HOME/.local/share/bladebloom. A directory that cannot be created is logged once;
    // the path is still returned and the callers' own writes then fail with their message.
    static const std::string& dataPath();
    // Overrides dataPath(); an empty path removes the override.
    static void setDataPath(const std::string& path);

    static const char* productName() { return "Bladebloom"; }
    // The game's version ("1.0.0"), raised whenever play can change: replays recorded by
    // another version are refused. build() is the commit the build was configured from
    // ("unknown" outside a git checkout), for messages only.
    static const char* version();
    static const char* build();

    // Asks the main loop to stop at the end of the current frame.
    static void quit();
    static bool quitRequested();
    // Withdraws a quit request (a new run in the same process, tests).
    static void clearQuit();

    // Screen size in pixels [Limit: > 0]. Default 540 x 960, the window's portrait size,
    // until the window or the headless loop sets it.
    static int screenWidth();
    static int screenHeight();
    static void setScreenSize(int width, int height);

    // The platform this build runs on (Linux for the desktop build). setPlatform() lets
    // tests play another platform's branch; clearPlatform() restores the real one.
    static PlatformKind platform();
    static std::string_view platformName();  // platformKindName(platform())
    static void setPlatform(PlatformKind kind);
    static void clearPlatform();
};

}  // namespace plat
