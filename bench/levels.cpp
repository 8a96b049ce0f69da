// The cost of real levels, headless, simulation only: each of Level1 ... Level8 played by the
// autoplay bot for up to a minute of game time at 60 frames per second (until it passes the
// level's exit), with the median and 99th
// percentile of one frame; the load of each level including its navigation bake; and heap
// allocations per frame in the steady state of Level1 (frames in which nothing is spawned
// or destroyed, nor loaded). Targets: median <= 0.25 ms, p99 <= 1 ms, load <= 20 ms, 0 allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "levels/Transpoint.h"
#include "bot/AutoplayBot.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60;
constexpr int kFrames = 60 * 60;  // one minute of play


// A fresh data folder and a quiet log for every run, as a first start would have.
void LevelFrame(benchmark::State& state) {
    const char* name = bench::kLevels[state.range(0)];
    std::vector<double> frameMs;
    frameMs.reserve(kFrames);
    for (auto _ : state) {
        state.PauseTiming();
        bench::freshStart("levels");
        plat::World world;
        std::string error;
        if (!world.scenes().loadNow(name, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        AutoplayBot bot(world);
        state.ResumeTiming();
        // Only this level's frames count: the run ends when the bot has passed its exit.
        for (int i = 0; i < kFrames && world.scenes().activeName() == name; ++i) {
            const auto t0 = Clock::now();
            world.frame(kDt);
            bot.step();
            frameMs.push_back(bench::msSince(t0));
        }
        state.PauseTiming();
        state.counters["frames"] = static_cast<double>(frameMs.size());
        state.counters["attacks"] = static_cast<double>(bot.counts().attacks);
        state.ResumeTiming();
    }
    state.counters["median_ms"] = bench::percentile(frameMs, 0.5);
    state.counters["p99_ms"] = bench::percentile(frameMs, 0.99);
    state.SetLabel(name);
}
BENCHMARK(LevelFrame)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);

void LevelLoad(benchmark::State& state) {
    const char* name = bench::kLevels[state.range(0)];
    bench::freshStart("levels");
    plat::World world;
    if (!bench::timeSceneLoads(state, world, name, kDt)) return;
    state.SetLabel(name);
}
BENCHMARK(LevelLoad)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

bool exitReached(const plat::World& world) {
    for (const Transpoint* t : world.findAll<Transpoint>(true)) {
        if (t->next) return true;
    }
    return false;
}

// Steady state of Level1: its frames up to the one in which the hero reaches the exit (which
// saves the record and begins the next load), in which no object was created or destroyed,
// nor in the kSpawnFrames before: a copy's first frame and the physics step that builds the
// bodies a death switched on (steps are 0.02 s, so within two frames) belong to the spawn.
// The others are counted apart as "event" frames.
constexpr int kSpawnFrames = 2;
void Level1Allocations(benchmark::State& state) {
    bench::freshStart("levels");
    plat::World world;
    std::string error;
    if (!world.scenes().loadNow("Level1", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AutoplayBot bot(world);
    for (int i = 0; i < 300; ++i) {  // warm up: first frames, bakes, the first save
        world.frame(kDt);
        bot.step();
    }
    uint64_t steadyFrames = 0, steadyAllocations = 0, eventFrames = 0, eventAllocations = 0;
    int sinceSpawn = 0;  // frames still belonging to the last spawn
    for (auto _ : state) {
        if (exitReached(world)) continue;  // the level is over: the record is saved, a load follows
        const size_t objects = world.liveObjectCount();
        const uint64_t before = bench::allocations();
        world.frame(kDt);
        bot.step();
        const uint64_t n = bench::allocations() - before;
        const bool spawned = world.liveObjectCount() != objects;
        if (spawned) sinceSpawn = kSpawnFrames + 1;
        if (sinceSpawn == 0 && !exitReached(world)) {
            ++steadyFrames;
            steadyAllocations += n;
        } else {
            ++eventFrames;
            eventAllocations += n;
        }
        if (sinceSpawn > 0) --sinceSpawn;
    }
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["allocs/frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    state.counters["allocs/event_frame"] =
        eventFrames ? static_cast<double>(eventAllocations) / static_cast<double>(eventFrames) : 0;
}
BENCHMARK(Level1Allocations)->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
