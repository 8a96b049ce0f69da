/*
 * Finds the asset and baked folders and maps relative paths into them. Each root is searched for
 * once, on first use, and kept in a function's static string that the setters overwrite. All path
 * lookups go through under(), which answers a refused path with an empty string, and readText
 * treats that like a missing file.
 */
#include "platform/scene/Assets.h"

#include <filesystem>

#include "platform/scene/TextFile.h"

namespace plat {
namespace fs = std::filesystem;

namespace {

// The first folder at or above the executable's that holds the folder `inside`, empty when
// none does.
fs::path besideExecutable(const fs::path& inside) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the executable's place is unknown, and the callers fall back to the path built
    // into the program.
    if (ec) return {};
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / inside, ec)) return dir;
        // The parent of "/" is "/" again, so without this stop the walk would never end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

std::string findRoot() {
#ifdef __EMSCRIPTEN__
    // The page packs the assets at /assets; node runs read the source tree.
    if (std::error_code ec; fs::is_directory("/assets/scenes", ec)) return "/assets";
#endif
    // Looks for assets/scenes, not just assets, so another folder called assets on the way up is
    // passed over.
    const fs::path dir = besideExecutable(fs::path("assets") / "scenes");
    return dir.empty() ? BLADEBLOOM_SOURCE_ASSETS : (dir / "assets").string();
}

std::string& rootStorage() {
    // Even when setRoot comes first, the search runs once and its result is then replaced.
    static std::string root = findRoot();
    return root;
}

std::string findBakedRoot() {
#ifdef __EMSCRIPTEN__
    if (std::error_code ec; fs::is_directory("/baked", ec)) return "/baked";
#endif
    const fs::path dir = besideExecutable("baked");
    return dir.empty() ? BLADEBLOOM_BUILD_BAKED : (dir / "baked").string();
}

std::string& bakedRootStorage() {
    static std::string root = findBakedRoot();
    return root;
}

// The part of resolve() both roots share.
std::string under(const std::string& root, const std::string& relative) {
    fs::path p(relative);
    if (relative.empty() || p.is_absolute()) return {};
    // Compared part by part: "a..b/c" passes, while "x/../y" is refused even though it would stay
    // inside. Only the text is examined; the file need not exist.
    for (const auto& part : p) {
        if (part == "..") return {};
    }
    return (fs::path(root) / p).string();
}

}  // namespace

const std::string& Assets::root() { return rootStorage(); }

void Assets::setRoot(const std::string& dir) { rootStorage() = dir; }

const std::string& Assets::bakedRoot() { return bakedRootStorage(); }

void Assets::setBakedRoot(const std::string& dir) { bakedRootStorage() = dir; }

std::string Assets::resolve(const std::string& relative) { return under(root(), relative); }

std::string Assets::resolveBaked(const std::string& relative) { return under(bakedRoot(), relative); }

bool Assets::readText(const std::string& relative, std::string& out, std::string& why) {
    // Callers tell "missing" from "refused" by an empty why, so text left from an earlier call
    // must not survive.
    why.clear();
    std::string full = resolve(relative);
    if (full.empty()) return false;
    std::error_code ec;
    if (!fs::exists(full, ec)) return false;
    return TextFile::read(full, out, why);
}

}  // namespace plat
