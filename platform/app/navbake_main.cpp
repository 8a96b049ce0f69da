// bladebloom_navbake: the build's step that bakes every scene's navigation mesh into a folder
// the game reads at load (see NavBake). Usage: bladebloom_navbake OUT_DIR
#include <chrono>
#include <iostream>

#include "platform/app/NavBake.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/services/Log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bladebloom_navbake OUT_DIR\n";
        return 2;
    }
    // Scene data problems are the game's to report at run time; the build shows only those.
    plat::Log::setConsoleLevel(plat::LogLevel::Warn);
    if (const std::string error = plat::ProjectSettings::load(); !error.empty()) {
        std::cerr << "bladebloom_navbake: " << error << "\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    plat::NavBake::Report report;
    if (std::string error; !plat::NavBake::run(argv[1], report, error)) {
        std::cerr << "bladebloom_navbake: " << error << "\n";
        return 2;
    }
    for (const std::string& p : report.problems) std::cerr << "bladebloom_navbake: scene " << p << "\n";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "bladebloom_navbake: " << report.written << " navigation meshes from " << report.scenes
              << " scenes in " << argv[1] << " (" << ms.count() << " ms)\n";
    return 0;
}
