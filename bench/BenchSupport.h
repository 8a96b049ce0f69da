// Set-up shared by the benchmark programs: a first start's data folder, the percentile of a
// set of frame times, an offscreen GL window with the renderer, and a real level drawn in it
// while the autoplay bot plays. Header only: every source in bench/ is a program of its own.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bot/AutoplayBot.h"
#include "platform/app/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"
#include "platform/world/World.h"

namespace bench {

// A fresh data folder named after `tag` and this process, an empty preference store, a quiet
// log and the seed of a reproducible run, as a first start would have.
inline void freshStart(const std::string& tag) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("bladebloom-bench-" + tag + "-" + std::to_string(getpid()))).string();
    // The last run's store is let go before its folder is: its files are not deleted under
    // an open database.
    plat::Prefs::close();
    std::filesystem::remove_all(dir);
    plat::Application::setDataPath(dir);
    plat::Prefs::open(dir);
    plat::Prefs::deleteAll();
    plat::Log::setConsoleLevel(plat::LogLevel::Error);
    plat::Random::seed(1);
}

// The game's eight levels in play order; a benchmark's range argument indexes them.
inline constexpr const char* kLevels[] = {"Level1", "Level2", "Level3", "Level4",
                                          "Level5", "Level6", "Level7", "Level8"};

// Milliseconds since t0 on the monotonic clock.
inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration loads `scene` again and plays the one frame in which it becomes active (its
// navigation is read or baked then). False, with the benchmark skipped, if it does not load.
inline bool timeSceneLoads(benchmark::State& state, plat::World& world, const std::string& scene, float dt) {
    for (auto _ : state) {
        std::string error;
        if (!world.scenes().loadNow(scene, &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        world.frame(dt);
    }
    return true;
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

// A real level at width × height in an offscreen window: a first start's data, the level
// loaded, two seconds played by the bot (so enemies move, effects and health bars show) and
// five frames drawn to warm the renderer's caches and buffers. `error` says why open() failed.
struct DrawnLevel {
    static constexpr float kDt = 1.f / 60;
    OffscreenGl gl;
    std::unique_ptr<plat::World> world;  // made after the first start's data is in place
    std::unique_ptr<AutoplayBot> bot;
    std::string error;
    int width = 0, height = 0;

    bool open(const char* level, const std::string& tag, int w, int h) {
        width = w;
        height = h;
        if (!gl.open(w, h)) {
            error = gl.error;
            return false;
        }
        freshStart(tag);
        world = std::make_unique<plat::World>();
        world->input().setScreenSize(w, h);
        if (!world->scenes().loadNow(level, &error)) return false;
        bot = std::make_unique<AutoplayBot>(*world);
        for (int i = 0; i < 120; ++i) play();
        for (int i = 0; i < 5; ++i) draw();
        return true;
    }
    // One game frame and the bot's look at it.
    void play() {
        world->frame(kDt);
        bot->step();
    }
    void draw() { gl.renderer.draw(*world, width, height); }
    ~DrawnLevel() {
        bot.reset();
        world.reset();  // before the renderer and its GL context go
    }
};

}  // namespace bench
