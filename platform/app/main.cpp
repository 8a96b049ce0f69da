// bladebloom: the game, headless runs, scenario scripts and developer tools.
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <iostream>

#include "platform/app/AppOptions.h"
#include "platform/app/AudioPacing.h"
#include "platform/app/CommandLine.h"
#include "bot/AutoplayBot.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/app/WindowLoop.h"
#include "platform/world/World.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"

namespace {

// Resident memory of this process in kilobytes (Linux), 0 when unknown.
long residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    plat::AppOptions o;
    if (auto status = plat::CommandLine::parse(argc, argv, o, std::cout, std::cerr)) return *status;

    if (!o.dataDir.empty()) plat::Application::setDataPath(o.dataDir);
    const std::string data = plat::Application::dataPath();
    plat::Log::openFile((std::filesystem::path(data) / "bladebloom.log").string());
    plat::Prefs::open(data);
    if (!o.headless) plat::PlatformSettings::open(data);
    plat::Random::seed(o.seed);
    plat::Application::setScreenSize(o.screenWidth, o.screenHeight);

    if (!std::filesystem::is_directory(std::filesystem::path(plat::Assets::root()) / "scenes")) {
        std::cerr << "bladebloom: no assets found at " << plat::Assets::root() << "\n";
        return 2;
    }
    if (const std::string error = plat::ProjectSettings::load(); !error.empty()) {
        std::cerr << "bladebloom: " << error << "\n";
        return 2;
    }

    int status = 0;
    {
        plat::World world;
        world.input().setScreenSize(o.screenWidth, o.screenHeight);
        // Windows play sound; headless runs only when asked, and then in real time so that
        // what is heard lines up with the frames.
        plat::AudioPacing audio(world, !o.headless || o.audio, o.headless ? o.dt : 0.f);

        if (!o.script.empty()) {
            plat::ScenarioRunner runner(world, std::cout);
            std::vector<std::string> errors;
            if (!runner.load(o.script, errors)) {
                for (auto& e : errors) std::cout << "ERROR " << o.script << ": " << e << "\n";
                std::cout << "0 passed, 0 failed\n";
                status = 1;
            } else {
                status = runner.run();
            }
        } else {
            std::string error;
            if (!world.scenes().loadNow(o.scene, &error)) {
                std::cerr << "bladebloom: " << error << "\n";
                plat::Prefs::close();
                plat::PlatformSettings::close();
                return 2;
            }
            plat::AutoplayBot bot(world);
            std::function<bool(plat::World&)> perFrame;
            if (o.autoplay) {
                // Every minute of game time the bot's run logs where it is and the resident
                // memory, for soak runs.
                perFrame = [&bot, &o](plat::World& w) {
                    const int64_t perMinute = static_cast<int64_t>(60.f / o.dt + 0.5f);
                    const bool going = bot.step();
                    if (bot.counts().frames % perMinute == 0)
                        plat::Log::info("Autoplay: minute " + std::to_string(bot.counts().frames / perMinute) +
                                        ", resident " + std::to_string(residentKilobytes()) + " kB, in " +
                                        w.scenes().activeName());
                    return going;
                };
            }
            if (o.headless && !o.screenshotsDir.empty()) {
                status = plat::runHeadlessWithScreenshots(world, o, perFrame);
            } else if (o.headless) {
                plat::runHeadless(world, o, perFrame);
            } else {
                status = plat::runWindow(world, o, perFrame);
            }
            if (o.autoplay) {
                const auto& c = bot.counts();
                plat::Log::info("Autoplay: " + std::to_string(c.frames) + " frames, " +
                                std::to_string(c.scenes) + " scenes, " +
                                std::to_string(c.attacks) + " attacks, " +
                                std::to_string(c.cards) + " cards, " +
                                std::to_string(c.replays) + " replays, ended in " +
                                world.scenes().activeName());
            }
            // A run told to reach a scene fails when it stopped anywhere else (frame limit,
            // quit): tests and tools read the exit status.
            if (status == 0 && !o.untilScene.empty() && world.scenes().activeName() != o.untilScene) {
                std::cerr << "bladebloom: stopped in " << world.scenes().activeName() << " before "
                          << o.untilScene << " became active\n";
                status = 1;
            }
        }
    }
    plat::Prefs::flush();
    plat::Prefs::close();
    plat::PlatformSettings::close();
    return status;
}
