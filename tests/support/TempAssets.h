#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/scene/Assets.h"

namespace test {

// A throw-away assets folder, also the folder of files baked from it (`scenes/X.nav` beside
// `scenes/X.json`); the previous roots come back when it goes.
class TempAssets {
public:
    TempAssets() : previous_(plat::Assets::root()), previousBaked_(plat::Assets::bakedRoot()) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("bladebloom-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::create_directories(dir_ / "records");
        plat::Assets::setRoot(dir_.string());
        plat::Assets::setBakedRoot(dir_.string());
    }
    ~TempAssets() {
        plat::Assets::setRoot(previous_);
        plat::Assets::setBakedRoot(previousBaked_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative) << text;
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::string previous_, previousBaked_;
    std::filesystem::path dir_;
};

}  // namespace test
