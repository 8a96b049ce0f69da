// Cost of the frame loop: idle components must cost nothing, per-frame hooks little, and a
// small template must copy and go quickly.
#include <benchmark/benchmark.h>

#include "platform/world/Api.h"
#include "platform/core/Reflector.h"

namespace {

// Overrides no frame hook, so a world filled with these shows what components cost merely by
// existing.
class IdleThing : public plat::Behaviour {
public:
    float value = 1;
    static void reflect(plat::Reflector<IdleThing>& r) { r.field("value", &IdleThing::value); }
};

// The counterpart of IdleThing: its onFrame does a single addition, so the time measured is almost
// wholly the dispatch of the hook.
class Ticker : public plat::Behaviour {
public:
    float total = 0;
    void onFrame() override { total += 1; }
    static void reflect(plat::Reflector<Ticker>& r) { r.field("total", &Ticker::total); }
};

// Initialised before main, so both types are registered before a benchmark adds them. The && means
// the second registration runs only if the first returned true.
const bool registered = plat::registerComponent<IdleThing>("BenchIdle") &&
                        plat::registerComponent<Ticker>("BenchTicker");

void EmptyFrame(benchmark::State& state) {
    plat::World world;
    for (auto _ : state) world.frame(1.f / 60);
}
BENCHMARK(EmptyFrame);

void FrameWithIdleComponents(benchmark::State& state) {
    plat::World world;
    for (int i = 0; i < state.range(0); ++i) world.createObject("Idle")->addComponent<IdleThing>();
    // One frame outside the timed loop keeps any first-frame work for the new components out of
    // the result.
    world.frame(1.f / 60);
    for (auto _ : state) world.frame(1.f / 60);
}
BENCHMARK(FrameWithIdleComponents)->Arg(10000);

void FrameWithTickers(benchmark::State& state) {
    plat::World world;
    for (int i = 0; i < state.range(0); ++i) world.createObject("Tick")->addComponent<Ticker>();
    world.frame(1.f / 60);
    for (auto _ : state) world.frame(1.f / 60);
}
BENCHMARK(FrameWithTickers)->Arg(1000);

void InstantiateAndDestroyTemplate(benchmark::State& state) {
    plat::World world;
    plat::SceneObject* root = world.createTemplateObject("Root");
    root->addComponent<Ticker>();
    // With the root this makes ten objects per copy: one Ticker and nine IdleThing children.
    for (int i = 0; i < 9; ++i) {
        world.createTemplateObject("Part", &root->transform())->addComponent<IdleThing>();
    }
    for (auto _ : state) {
        plat::SceneObject* copy = world.instantiate(*root);
        world.destroy(copy);
        // No frame runs in this loop, so pending destroys are flushed by hand; each iteration pays
        // for its own removal and copies do not pile up.
        world.flushDestroys();
    }
}
BENCHMARK(InstantiateAndDestroyTemplate);

}  // namespace

BENCHMARK_MAIN();
