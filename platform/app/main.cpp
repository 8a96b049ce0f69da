// bladebloom: the game, headless runs, scenario scripts and developer tools.
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <iostream>

#include "platform/app/AppOptions.h"
#include "platform/app/AudioPacing.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/app/RunSeed.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/app/StopSignals.h"
#include "platform/app/WindowLoop.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/world/World.h"
#include "platform/app/Autoplayer.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserLoop.h"
#endif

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

// The window keeps its whole session for F2 and error reports: a replay has to start where
// the run started, so it cannot drop its beginning. 64 MB is many hours of play.
constexpr size_t kSessionBytes = size_t(64) << 20;

// The whole run; main() only adds how it ends when a stop signal came.
int play(int argc, char** argv) {
    plat::AppOptions o;
    if (auto status = plat::CommandLine::parse(argc, argv, o, std::cout, std::cerr)) return *status;

    // A replay starts as its recording did: seed, first scene, screen, saved game.
    plat::Replay replay;
    if (!o.replayPath.empty()) {
        std::string error;
        if (!plat::Replay::load(o.replayPath, replay, error)) {
            std::cerr << "bladebloom: replay " << error << "\n";
            return 2;
        }
        o.seed = replay.start.seed;
        o.seedGiven = true;
        o.scene = replay.start.scene;
        o.screenWidth = replay.start.screenWidth;
        o.screenHeight = replay.start.screenHeight;
        o.screenGiven = true;
    }

    if (!o.dataDir.empty()) plat::Application::setDataPath(o.dataDir);
    const std::string data = plat::Application::dataPath();
    // Held until the process ends: a second copy on the same folder would overwrite this
    // one's saves at every flush.
    plat::DataFolderLock dataLock;
    if (std::string why; !dataLock.take(data, why)) {
        std::cerr << "bladebloom: " << why << "\n";
        return 2;
    }
    plat::Log::openFile((std::filesystem::path(data) / "bladebloom.log").string());
    // From here a Ctrl+C or SIGTERM waits for the end of the frame, so that what the game
    // holds in memory is written as on a quit; before, there is nothing to lose.
    plat::StopSignals::install();
    if (o.replayPath.empty()) {
        plat::Prefs::open(data);
    } else if (!o.dataDir.empty()) {
        // The replay's saved game is written where it was asked for, never over someone's game.
        plat::Prefs::open(data);
        if (!plat::Prefs::store().entries().empty()) {
            std::cerr << "bladebloom: --replay writes the recorded saved game into " << data
                      << "; give it a --data-dir without a saved game\n";
            plat::Prefs::store().close();
            return 2;
        }
    }
    // Without --data-dir a replay's saved game lives in memory only: the player's is untouched.
    if (!o.replayPath.empty()) plat::ReplayPlayer::restorePrefs(plat::Prefs::store(), replay.start.prefs);
    if (!o.headless) plat::PlatformSettings::open(data);
    plat::RunSeed::start(o, plat::RunSeed::clockNow());
    plat::Application::setScreenSize(o.screenWidth, o.screenHeight);

    if (!std::filesystem::is_directory(std::filesystem::path(plat::Assets::root()) / "scenes")) {
        std::cerr << "bladebloom: no assets found at " << plat::Assets::root() << "\n";
        return 2;
    }
    if (const std::string error = plat::ProjectSettings::load(); !error.empty()) {
        std::cerr << "bladebloom: " << error << "\n";
        return 2;
    }

#ifdef __EMSCRIPTEN__
    // The page: from here the browser's animation frames run the game.
    if (!o.headless) return plat::BrowserLoop::start(o);
#endif
    int status = 0;
    {
        plat::World world;
        world.input().setScreenSize(o.screenWidth, o.screenHeight);
        // Saves that found the store locked by another program are tried again between frames.
        world.endOfFrameHooks.push_back([&world] {
            plat::Prefs::retryWaiting(world.clock().unscaledSeconds);
            plat::PlatformSettings::retryWaiting(world.clock().unscaledSeconds);
        });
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
            const plat::ReplayStart start{plat::Application::version(), plat::Application::build(), o.seed,
                                          o.scene, o.screenWidth, o.screenHeight, plat::Prefs::store().entries()};
            std::string error;
            if (!world.scenes().loadNow(o.scene, &error)) {
                std::cerr << "bladebloom: " << error << "\n";
                plat::Prefs::close();
                plat::PlatformSettings::close();
                return 2;
            }
            std::unique_ptr<plat::Autoplayer> bot = o.autoplay ? plat::Autoplayer::make(world) : nullptr;
            if (o.autoplay && !bot) {
                std::cerr << "bladebloom: --autoplay: this build provides no autoplayer\n";
                return 2;
            }
            std::function<bool(plat::World&)> perFrame;
            if (bot) {
                // Every minute of game time the bot's run logs where it is and the resident
                // memory, for soak runs.
                perFrame = [&bot, &o](plat::World& w) {
                    const int64_t perMinute = static_cast<int64_t>(60.f / o.dt + 0.5f);
                    const bool going = bot->step();
                    if (bot->frames() % perMinute == 0)
                        plat::Log::info("Autoplay: minute " + std::to_string(bot->frames() / perMinute) +
                                        ", resident " + std::to_string(residentKilobytes()) + " kB, in " +
                                        w.scenes().activeName() + ", scene loads " +
                                        std::to_string(w.scenes().loadsCompleted()));
                    return going;
                };
            }
            std::unique_ptr<plat::ReplayPlayer> player;
            std::unique_ptr<plat::ReplayRecorder> recorder;
            if (!o.replayPath.empty()) {
                player = std::make_unique<plat::ReplayPlayer>(world, replay);
            } else if (!o.recordPath.empty() || !o.headless) {
                recorder = std::make_unique<plat::ReplayRecorder>(world, start, o.recordPath.empty() ? kSessionBytes : 0);
            }
            if (o.headless && !o.screenshotsDir.empty()) {
                status = plat::runHeadlessWithScreenshots(world, o, perFrame, player.get());
            } else if (o.headless) {
                plat::runHeadless(world, o, perFrame, player.get());
            } else {
                plat::WindowTools tools;
                tools.replay = player.get();
                tools.session = recorder.get();
                tools.sessionFolder = (std::filesystem::path(data) / "replays").string();
                status = plat::runWindow(world, o, perFrame, tools);
            }
            if (player) {
                std::string why;
                if (player->finish(why)) {
                    plat::Log::info("replay: " + std::to_string(player->framesPlayed()) + " frames played as recorded, ended in " +
                                    world.scenes().activeName());
                } else {
                    std::cerr << "bladebloom: replay " << o.replayPath << ": " << why << "\n";
                    if (status == 0) status = 1;
                }
            }
            if (recorder && !o.recordPath.empty()) {
                std::string why;
                if (recorder->write(o.recordPath, why)) {
                    plat::Log::info("replay: " + std::to_string(recorder->frames()) + " frames recorded to " + o.recordPath +
                                    " (" + std::to_string(recorder->bytes() / 1024) + " kB)");
                } else {
                    std::cerr << "bladebloom: " << why << "\n";
                    if (status == 0) status = 1;
                }
            }
            if (bot) plat::Log::info("Autoplay: " + bot->summary() + ", ended in " + world.scenes().activeName());
            // A run told to reach a scene fails when it stopped anywhere else (frame limit,
            // quit): tests and tools read the exit status.
            if (status == 0 && !o.untilScene.empty() && world.scenes().activeName() != o.untilScene) {
                std::cerr << "bladebloom: stopped in " << world.scenes().activeName() << " before "
                          << o.untilScene << " became active\n";
                status = 1;
            }
        }
    }
    if (const int signal = plat::StopSignals::received())
        plat::Log::info(std::string("app: ") + plat::StopSignals::name(signal) +
                        " received: the run ends as quitting does, with the saves written");
    plat::Prefs::flush();
    plat::Prefs::close();
    plat::PlatformSettings::close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = play(argc, argv);
    // Everything is written and the data folder let go (play's locals are gone): a run
    // stopped by a signal now ends by it, so the shell, CI or session manager sees how.
    if (const int signal = plat::StopSignals::received()) plat::StopSignals::endBy(signal);
    return status;
}
