// Cost of navigation: a crowd chasing one moving target across a 100 × 100 level with
// obstacles (the whole navigation phase of a frame), and baking a 40 × 40 level of 20
// surfaces when a scene becomes active.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <vector>

#include "AllocationCounter.h"
#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/services/Log.h"

namespace {

plat::NavSurface& addBox(plat::World& world, glm::vec3 centre, glm::vec3 size, bool walkable) {
    auto* o = world.createObject("Box");
    o->transform().setPosition(centre);
    auto* s = o->addComponent<plat::NavSurface>();
    s->size = size;
    s->walkable = walkable;
    return *s;
}

// A 100 × 100 floor with a 6 × 6 grid of 4 × 4 blocks, 3 tall.
void buildArena(plat::World& world) {
    addBox(world, {0, -0.5f, 0}, {100, 1, 100}, true);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) addBox(world, {-37.5f + i * 15, 1.5f, -37.5f + j * 15}, {4, 3, 4}, false);
    }
}

void CrowdChasesOneTarget(benchmark::State& state) {
    plat::Log::setConsoleLevel(plat::LogLevel::Error);
    plat::World world;
    auto& nav = world.system<plat::NavSystem>();
    buildArena(world);
    const int n = static_cast<int>(state.range(0));
    std::vector<plat::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        // Scattered over the floor, clear of the blocks' rows.
        const float x = -45 + std::fmod(i * 7.31f, 90.f), z = -45 + std::fmod(i * 3.77f, 90.f);
        auto* o = world.createObject("Agent");
        o->transform().setPosition({x, 0, z});
        auto* a = o->addComponent<plat::NavAgent>();
        a->stoppingDistance = 1.5f;
        a->avoidance = static_cast<int>(state.range(1));
        agents.push_back(a);
    }
    nav.bake();
    float t = 0;
    auto step = [&] {
        t += 1.f / 60;
        const glm::vec3 target{20 * std::cos(t * 0.3f), 0, 20 * std::sin(t * 0.3f)};
        for (plat::NavAgent* a : agents) a->setDestination(target);
        nav.navigate(1.f / 60);
    };
    for (int i = 0; i < 120; ++i) step();  // paths found, the crowd on its way
    const uint64_t before = bench::allocations();
    for (auto _ : state) step();
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / state.iterations();
    state.SetLabel("per frame, destinations set every frame");
}
// Agents at the default steering quality (2), and at the cheapest (1) and none (0).
BENCHMARK(CrowdChasesOneTarget)
    ->ArgNames({"agents", "avoidance"})
    ->ArgsProduct({{100, 500, 2000}, {2}})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond);

// A 40 × 40 floor and 19 more sources: walls, platforms and a ramp-like step.
void BakeLevel(benchmark::State& state) {
    plat::Log::setConsoleLevel(plat::LogLevel::Error);
    plat::World world;
    auto& nav = world.system<plat::NavSystem>();
    addBox(world, {0, -0.5f, 0}, {40, 1, 40}, true);
    for (int i = 0; i < 10; ++i) addBox(world, {-15.f + i * 3.3f, 1.5f, (i % 2 ? 6.f : -6.f)}, {1, 3, 8}, false);
    for (int i = 0; i < 9; ++i) addBox(world, {-14.f + i * 3.5f, 0.15f, 15}, {3, 0.3f + 0.1f * i, 3}, true);
    nav.settings.monotoneRegions = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    state.counters["polygons"] = nav.polygonCount();
    state.SetLabel(state.range(0) ? "monotone regions" : "watershed regions (default)");
}
BENCHMARK(BakeLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
