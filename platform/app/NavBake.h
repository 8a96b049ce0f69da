#pragma once
#include <string>
#include <vector>

namespace plat {

// The build's navigation bake: every scene under the asset root is loaded as the game loads
// it, and the mesh its surfaces give is written to OUT/scenes/NAME.nav (the layout of
// Assets::bakedRoot). A scene without surfaces gets no file; files of scenes that are gone
// are removed. Bad scene data is reported and skipped, never fatal: the game reports it too
// and bakes at load, so an edited level always runs.
class NavBake {
public:
    struct Report {
        int scenes = 0;                     // scene files found
        int written = 0;                    // mesh files written
        std::vector<std::string> problems;  // scenes that would not load, one line each
    };
    // False with `error` only when the output folder cannot be made or there are no scenes.
    static bool run(const std::string& outDir, Report& report, std::string& error);
};

}  // namespace plat
