/*
 * Gives each fuzzing process its own asset folder, named by process id, so parallel runs do not
 * overwrite each other's inputs.
 */
#include "fuzz/FuzzAssets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/scene/Assets.h"
#include "platform/services/Log.h"

namespace fuzz {

namespace fs = std::filesystem;

const std::string& assetCopy() {
    static const std::string root = [] {
        const fs::path dir = fs::temp_directory_path() / ("bladebloom-fuzz-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id left; the copy would fail on existing
        // files.
        fs::remove_all(dir);
        fs::copy(BLADEBLOOM_SOURCE_ASSETS, dir, fs::copy_options::recursive);
        plat::Assets::setRoot(dir.string());
        // Warnings about refused inputs are the expected outcome; keep them out of the output.
        plat::Log::setConsoleLevel(plat::LogLevel::Error);
        // Rebuilds the path because atexit takes a plain function, which cannot capture dir.
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("bladebloom-fuzz-" + std::to_string(getpid()))); });
        return dir.string();
    }();
    return root;
}

void writeAsset(const std::string& relative, const unsigned char* data, size_t size) {
    std::ofstream(fs::path(assetCopy()) / relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
