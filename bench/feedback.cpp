// Hit feedback in a busy moment: every frame the hero and three enemies are each hit once
// (damage numbers cycling through their pool, white flashes, the shake), with the sound
// service idle as in headless runs. Target: no allocation per frame once the pools exist.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "core/CharacterState.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/FeedbackOverlay.h"

namespace {

constexpr float kDt = 1.f / 60;

void HitsWithNumbersFlashesAndShake(benchmark::State& state) {
    bench::freshStart("feedback");
    plat::World world;
    std::string error;
    if (!world.scenes().loadNow("Sandbox", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const plat::SceneObject* ninja = world.scenes().loadTemplate("templates/Ninja.json", &error);
    plat::SceneObject* enemies = world.findByName("Enemy");
    if (!ninja || !enemies) {
        state.SkipWithError("no Ninja template or Enemy parent");
        return;
    }
    std::vector<CharacterState*> targets;
    for (int i = 0; i < 3; ++i) {
        plat::SceneObject* e = world.instantiate(*ninja, &enemies->transform());
        e->transform().setPosition({float(i * 3 - 3), 0, 30});  // far: they stand and wait
        targets.push_back(e->component<CharacterState>());
    }
    for (int i = 0; i < 30; ++i) world.frame(kDt);
    JoyStickDemoCharacterController* hero = JoyStickDemoCharacterController::Registered();
    if (!hero || !hero->state) {
        state.SkipWithError("no registered hero");
        return;
    }
    targets.push_back(hero->state.get());
    auto hitAll = [&] {
        for (CharacterState* c : targets) {
            c->DoDamage(c->Def() + 1);
            c->setHp(c->MaxHp());  // kept alive: the same hits every frame
        }
        world.frame(kDt);
    };
    for (int i = 0; i < 120; ++i) hitAll();  // the overlay and its pools exist
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        hitAll();
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::allocations() - before) / double(frames);
    const FeedbackOverlay* overlay = FeedbackOverlay::Find();
    state.counters["numbers"] = overlay ? overlay->numbersShown() : -1;
}
BENCHMARK(HitsWithNumbersFlashesAndShake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
