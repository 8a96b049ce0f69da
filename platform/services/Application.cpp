/*
 * Answers questions about the running application from one process-wide State, created on first
 * use. Setters only store values there; the data path and the platform are worked out again on
 * each call, so an override set or removed takes effect at the next one. Asking for the data path
 * also creates the directory.
 */
#include "platform/services/Application.h"

#include <optional>

#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/services/Log.h"
#include "platform/services/Version.h"

namespace plat {
namespace {

struct State {
    std::string overridePath;
    std::string resolved;        // the path dataPath() returned last
    std::string failedToCreate;  // the path whose creation failed and was logged
    bool quit = false;
    int width = 540;
    int height = 960;
    std::optional<PlatformKind> platformOverride;
};

State& state() {
    static State s;
    return s;
}

// The home directory: $HOME, else the password database (a service started without HOME).
std::string homeDirectory() {
    // An empty HOME counts as unset, otherwise the data path would become relative to the working
    // directory.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// With XDG_DATA_HOME=data and HOME=/home/u, the relative value is skipped and the result is
// /home/u/.local/share/bladebloom.
std::string defaultDataPath() {
    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (std::filesystem::path(xdg) / "bladebloom").string();
    const std::string home = homeDirectory();
    if (!home.empty()) return (std::filesystem::path(home) / ".local/share/bladebloom").string();
    // No home at all: keep the data beside the working directory rather than nowhere.
    return (std::filesystem::current_path() / "bladebloom-data").string();
}

}  // namespace

// The reference points into the shared State and the next call overwrites the string, so copy it
// to keep an earlier path.
const std::string& Application::dataPath() {
    State& s = state();
    s.resolved = s.overridePath.empty() ? defaultDataPath() : s.overridePath;
    std::error_code ec;
    std::filesystem::create_directories(s.resolved, ec);
    // The error code covers a failed creation; the directory test also catches a path that exists
    // as something else.
    if (ec || !std::filesystem::is_directory(s.resolved, ec)) {
        // Logs once per failing path, however often callers ask; a different path that fails is
        // logged anew.
        if (s.failedToCreate != s.resolved) {
            s.failedToCreate = s.resolved;
            Log::error("Application: cannot create the data directory " + s.resolved + " (" +
                       (ec ? ec.message() : std::string("a file is in the way")) +
                       "); pass a writable --data-dir. Preferences will not be saved.");
        }
    } else {
        // Success forgets the failure, so the same path is logged again if it breaks later.
        s.failedToCreate.clear();
    }
    return s.resolved;
}

void Application::setDataPath(const std::string& path) {
    state().overridePath = path;
}

// Only raises a flag; the code after the call still runs, and the flag stays set until
// clearQuit().
void Application::quit() {
    state().quit = true;
}

bool Application::quitRequested() {
    return state().quit;
}

void Application::clearQuit() {
    state().quit = false;
}

int Application::screenWidth() {
    return state().width;
}

int Application::screenHeight() {
    return state().height;
}

void Application::setScreenSize(int width, int height) {
    // Checked only in builds with assertions on; callers must pass positive sizes themselves.
    assert(width > 0 && height > 0 && "screen size must be positive");
    state().width = width;
    state().height = height;
}

std::string_view platformKindName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Linux: return "linux";
    case PlatformKind::Windows: return "windows";
    case PlatformKind::MacOS: return "macos";
    case PlatformKind::Android: return "android";
    case PlatformKind::Ios: return "ios";
    case PlatformKind::Web: return "web";
    }
    // Reached only when the value is none of the enumerators, for example after a cast from an
    // integer.
    return "linux";
}

PlatformKind Application::platform() {
#ifdef __EMSCRIPTEN__
    constexpr PlatformKind real = PlatformKind::Web;
#else
    constexpr PlatformKind real = PlatformKind::Linux;
#endif
    // The override wins while it is set; otherwise the platform fixed at compile time is returned.
    return state().platformOverride.value_or(real);
}

std::string_view Application::platformName() { return platformKindName(platform()); }

void Application::setPlatform(PlatformKind kind) { state().platformOverride = kind; }

void Application::clearPlatform() { state().platformOverride.reset(); }

const char* Application::version() { return BLADEBLOOM_VERSION; }
const char* Application::build() { return BLADEBLOOM_BUILD; }

}  // namespace plat
