// The HUD and the joystick in play: a drag circling the screen, the HUD's per-frame step
// (toggles, stage text, overlay, icons). Target: no allocation per frame in steady state.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "core/GameManager.h"
#include "input/JoyStickPanel.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "ui/UIManager.h"

namespace {

void HudAndJoystickWhileDragging(benchmark::State& state) {
    plat::World world;
    world.input().setScreenSize(750, 1334);
    world.createObject("GameManager")->addComponent<GameManager>();
    const plat::SceneObject* hud = world.scenes().loadTemplate("templates/HUD.json");
    if (!hud) {
        state.SkipWithError("templates/HUD.json did not load");
        return;
    }
    plat::SceneObject* canvas = world.instantiate(*hud);
    JoyStickPanel* panel = JoyStickPanel::GetJoyStickPanel(true, &canvas->transform());
    float sum = 0;
    panel->OnJoyStickInput([&sum](glm::vec2 v) { sum += v.x; });
    world.input().queuePointerDown({375, 667});
    uint64_t frame = 0;
    auto drive = [&] {
        // The finger circles 120 pixels around the centre: the base keeps drifting after it.
        const float a = static_cast<float>(frame % 360) * 0.0174533f;
        world.input().queuePointerMove({375 + 120 * std::cos(a), 667 + 120 * std::sin(a)});
        world.frame(1.f / 60);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) drive();
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        drive();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(HudAndJoystickWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
