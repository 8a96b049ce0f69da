// The hero in play: the shipped template walking by the joystick in a circle with three
// skill balls, the shield and the invincibility cycle on, then charging and releasing
// attacks (the clip events, the dash, the weapon tweens). Target: no allocation in the
// per-frame work while walking and charging (what remains comes from events: the weapon's
// once-a-second tween while it grows and the invincibility visual switching on and off);
// each attack allocates its dash routine, the cross-fade request and the tweens it kills.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "core/GameManager.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

struct HeroBench {
    plat::World world;
    JoyStickDemoCharacterController* hero = nullptr;
    uint64_t frame = 0;

    bool build() {
        world.input().setScreenSize(750, 1334);
        world.createObject("GameManager")->addComponent<GameManager>();
        const plat::SceneObject* t = world.scenes().loadTemplate("templates/Player.json");
        if (!t) return false;
        hero = world.instantiate(*t)->component<JoyStickDemoCharacterController>();
        world.frame(1.f / 60);
        for (void (JoyStickDemoCharacterController::*skill)() :
             {&JoyStickDemoCharacterController::FireBall, &JoyStickDemoCharacterController::PoiBall,
              &JoyStickDemoCharacterController::ThunderBall, &JoyStickDemoCharacterController::ShieldGet,
              &JoyStickDemoCharacterController::HZ, &JoyStickDemoCharacterController::SpeedUp}) {
            (hero->*skill)();
        }
        world.input().queuePointerDown({375, 667});
        return true;
    }
    // The finger circles 60 pixels around the press: the hero walks a circle.
    void drag() {
        const float a = static_cast<float>(frame % 360) * 0.0174533f;
        world.input().queuePointerMove({375 + 60 * std::cos(a), 667 + 60 * std::sin(a)});
        world.frame(1.f / 60);
        ++frame;
    }
};

void HeroWalkingAndCharging(benchmark::State& state) {
    HeroBench b;
    if (!b.build()) return state.SkipWithError("templates/Player.json did not load");
    for (int i = 0; i < 120; ++i) b.drag();
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        b.drag();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    state.counters["scaleSize"] = b.hero->scaleSize;  // > 1: the hold charged the weapon
}
BENCHMARK(HeroWalkingAndCharging)->Unit(benchmark::kMicrosecond);

void HeroAttackEveryHalfSecond(benchmark::State& state) {
    HeroBench b;
    if (!b.build()) return state.SkipWithError("templates/Player.json did not load");
    int attacks = 0;
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        if (b.frame % 30 == 0) b.world.input().queuePointerUp();
        if (b.frame % 30 == 1) b.world.input().queuePointerDown({375, 667});
        b.drag();
        attacks += b.hero->IsAttacking() ? 1 : 0;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    state.counters["attackFrames"] = attacks;  // 0 would mean the releases never attacked
}
BENCHMARK(HeroAttackEveryHalfSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
