#include "platform/scene/Assets.h"

#include <filesystem>

#include "platform/scene/TextFile.h"

namespace plat {
namespace fs = std::filesystem;

namespace {

std::string findRoot() {
    std::error_code ec;
#ifdef __EMSCRIPTEN__
    // The page packs the assets at /assets; node runs read the source tree.
    if (fs::is_directory("/assets/scenes", ec)) return "/assets";
#endif
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "scenes", ec)) return (dir / "assets").string();
            if (dir == dir.root_path()) break;
        }
    }
    return BLADEBLOOM_SOURCE_ASSETS;
}

std::string& rootStorage() {
    static std::string root = findRoot();
    return root;
}

}  // namespace

const std::string& Assets::root() { return rootStorage(); }

void Assets::setRoot(const std::string& dir) { rootStorage() = dir; }

std::string Assets::resolve(const std::string& relative) {
    fs::path p(relative);
    if (relative.empty() || p.is_absolute()) return {};
    for (const auto& part : p) {
        if (part == "..") return {};
    }
    return (fs::path(root()) / p).string();
}

bool Assets::readText(const std::string& relative, std::string& out, std::string& why) {
    why.clear();
    std::string full = resolve(relative);
    if (full.empty()) return false;
    std::error_code ec;
    if (!fs::exists(full, ec)) return false;
    return TextFile::read(full, out, why);
}

}  // namespace plat
