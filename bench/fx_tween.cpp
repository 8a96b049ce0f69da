// Cost of the tween and particles phases: 1,000 running tweens and 50 playing effects per
// frame, with the number of heap allocations per frame in steady state (the target is zero).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/world/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/ParticleEffectSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace {

constexpr float kDt = 1.f / 60;

void ThousandTweens(benchmark::State& state) {
    plat::World world;
    const int count = static_cast<int>(state.range(0));
    // Every kind of tween, endless so the set stays the same; a fifth of them yo-yo.
    for (int i = 0; i < count; ++i) {
        plat::SceneObject* o = world.createObject("Tweened");
        plat::Transform& t = o->transform();
        // Durations run from 0.5 s at i = 0 to 1.499 s at i = 999, so the loops wrap on different
        // frames instead of all together.
        const float s = 0.5f + 0.001f * i;
        plat::Tween tw;
        switch (i % 5) {
            case 0: tw = plat::Tween::scale(t, glm::vec3(1.2f), s); break;
            case 1: tw = plat::Tween::localPosition(t, {0, 1, 0}, s); break;
            case 2: tw = plat::Tween::localRotation(t, {0, 0, -60}, s); break;
            case 3: tw = plat::Tween::rotation(t, plat::eulerToQuat({90, 0, 0}), s); break;
            // fillAmount drives an Image rather than the transform, so only these objects get that
            // component.
            case 4: tw = plat::Tween::fillAmount(*o->addComponent<plat::Image>(), 1, s); break;
        }
        // Only the scale tweens yo-yo. Kind goes by i % 5 and ease by i % 2, so every kind meets
        // both eases: i = 0 is a scale with OutQuad, i = 5 a scale with OutBounce.
        tw.setLoops(-1, i % 5 == 0 ? plat::LoopType::Yoyo : plat::LoopType::Restart)
            .setEase(i % 2 ? plat::Ease::OutBounce : plat::Ease::OutQuad)
            .onComplete([] {});
    }
    // One second of frames runs before the counter is read, so allocations made while the tweens
    // start up are not charged to the steady state.
    for (int i = 0; i < 60; ++i) world.frame(kDt);
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        world.frame(kDt);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    // Shows that the load was really there: a figure below the requested count would mean tweens
    // ended during the run.
    state.counters["tweens"] = static_cast<double>(world.system<plat::TweenSystem>().activeCount());
}
BENCHMARK(ThousandTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Short-lived tweens made and finished all the time (hit pulses, fills): the slots are reused.
void TweenChurn(benchmark::State& state) {
    plat::World world;
    std::vector<plat::Transform*> targets;
    for (int i = 0; i < 200; ++i) targets.push_back(&world.createObject("Pulsed")->transform());
    uint64_t frame = 0;
    // Warm-up and timed loop share this step and its frame counter, so the measured part carries
    // on from where the warm-up stopped.
    auto drive = [&] {
        // Takes the targets in turn. One comes round again after 200 frames, about 3.3 s, long
        // after its 0.1 s tween has run out, so only a handful of tweens overlap at a time and the
        // kill below normally finds nothing left to stop.
        plat::Transform& t = *targets[frame % targets.size()];
        plat::Tween::killTweensOf(t);
        plat::Tween::scale(t, glm::vec3(1.1f), 0.1f).setEase(plat::Ease::OutBounce);
        world.frame(kDt);
        ++frame;
    };
    // Three full passes over the 200 targets, so each has already been tweened and finished before
    // counting begins.
    for (int i = 0; i < 600; ++i) drive();
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        drive();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
}
BENCHMARK(TweenChurn)->Unit(benchmark::kMicrosecond);

void FiftyEffects(benchmark::State& state) {
    plat::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        plat::SceneObject* o = world.createObject("Effect");
        // Kept inactive while the fields are set, so the effect is first switched on with its
        // final settings and not the defaults.
        o->setActive(false);
        auto* e = o->addComponent<plat::ParticleEffect>();
        // Emitting 60 a second with a life of 1 s keeps about 60 particles alive from the rate
        // alone; the limit of 256 leaves ample room for the bursts of 10.
        e->rate = 60;
        e->burst = 10;
        e->lifetime = 1;
        e->duration = 0.5f;
        // Shape alternates by i % 2 and space by i % 3, so the four combinations all occur within
        // six effects: i = 0 is Sphere in World, 1 Cone in Local, 2 Sphere in Local, 3 Cone in
        // World. Two thirds simulate in Local space.
        e->shape = i % 2 ? plat::EmitShape::Cone : plat::EmitShape::Sphere;
        e->simulationSpace = i % 3 ? plat::SimulationSpace::Local : plat::SimulationSpace::World;
        e->maxParticles = 256;
        o->setActive(true);
        o->transform().setPosition({static_cast<float>(i), 0, 0});
    }
    for (int i = 0; i < 120; ++i) world.frame(kDt);  // every effect at its steady count
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    size_t particles = 0;
    for (auto _ : state) {
        world.frame(kDt);
        ++frames;
    }
    // Counted once after the timed loop, so this is the number alive in the last frame, not an
    // average, and the walk over the effects adds nothing to the timing.
    world.system<plat::ParticleEffectSystem>().forEach(
        [&](const plat::ParticleEffect& e) { particles += e.particles().size(); });
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(FiftyEffects)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
