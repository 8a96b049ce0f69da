// Set-up shared by the benchmark programs: a first start's data folder, the percentile of a
// set of frame times, and an offscreen GL window with the renderer. Header only: every
// source in bench/ is a program of its own.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/app/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"

namespace bench {

// A fresh data folder named after `tag` and this process, an empty preference store, a quiet
// log and the seed of a reproducible run, as a first start would have.
inline void freshStart(const std::string& tag) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("bladebloom-bench-" + tag + "-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    plat::Application::setDataPath(dir);
    plat::Prefs::open(dir);
    plat::Prefs::deleteAll();
    plat::Log::setConsoleLevel(plat::LogLevel::Error);
    plat::Random::seed(1);
}

// The value below which the fraction p of the values lie (nearest rank).
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// A hidden GL window of the given size without vsync and a started renderer; SDL's
// offscreen driver unless another is chosen. `error` says why when open() fails.
struct OffscreenGl {
    std::unique_ptr<plat::GlWindow> window;
    plat::Renderer renderer;
    std::string error;

    bool open(int width, int height) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        plat::GlWindow::Config config;
        config.width = width;
        config.height = height;
        config.visible = false;
        config.vsync = false;
        std::string why;
        window = plat::GlWindow::create(config, &why);
        if (!window) {
            error = "no GL context: " + why;
            return false;
        }
        if (!renderer.init()) {
            error = "the renderer does not start";
            return false;
        }
        return true;
    }
};

}  // namespace bench
