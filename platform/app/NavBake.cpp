/*
 * Loads each scene in turn in a world set to write its navigation mesh, and counts the files that
 * turn up in the output folder. The baked root points at that folder during the loop and is put
 * back after it. A scene that fails to load is reported without stopping the rest, and run still
 * returns true, so callers must look at the report's problems too.
 */
#include "platform/app/NavBake.h"

#include <algorithm>
#include <filesystem>

#include "platform/nav/NavSystem.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace plat {

namespace fs = std::filesystem;

bool NavBake::run(const std::string& outDir, Report& report, std::string& error) {
    report = {};
    std::error_code ec;
    const fs::path scenes = fs::path(Assets::root()) / "scenes";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scenes, ec)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    if (names.empty()) {
        error = "no scenes in " + scenes.string();
        return false;
    }
    // The binary_search below needs the names in order.
    std::sort(names.begin(), names.end());
    const fs::path out = fs::path(outDir) / "scenes";
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec)) {
        error = "cannot make the folder " + out.string();
        return false;
    }
    // Files of scenes that are gone go first; every other file is baked again below.
    for (const auto& entry : fs::directory_iterator(out, ec)) {
        if (entry.path().extension() == ".nav" &&
            !std::binary_search(names.begin(), names.end(), entry.path().stem().string()))
            fs::remove(entry.path(), ec);
    }
    const std::string previousBaked = Assets::bakedRoot();
    Assets::setBakedRoot(outDir);
    for (const std::string& name : names) {
        ++report.scenes;
        const fs::path file = out / (name + ".nav");
        // Removed first, so that a file found after the load was written by it and not left from
        // an earlier bake.
        fs::remove(file, ec);
        // A world of its own, as a game started on this scene has.
        World world;
        world.system<NavSystem>().meshFile = NavSystem::MeshFile::Write;
        if (std::string why; !world.scenes().loadNow(name, &why)) {
            report.problems.push_back(name + ": " + why);
            continue;
        }
        if (fs::exists(file, ec)) ++report.written;
    }
    Assets::setBakedRoot(previousBaked);
    return true;
}

}  // namespace plat
