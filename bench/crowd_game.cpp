// The game's crowd: the Sandbox with N real ninjas (templates/Ninja.json under "Enemy", every
// component running) chasing the hero, and 20 archers on a ring round him shooting arrows.
// The hero stands still and cannot be hurt, so the fight never ends; every ninja has noticed
// him from the start (as if each had once come within its notice range). One benchmark
// iteration is one whole frame of 1/60 s. Targets: 2000 ninjas <= 5 ms and <= 4.2 x the 500
// figure. Counters besides the frame: ninjas moving after the first second and at the end,
// and how the crowd stands at the end (inside_others, near_hero_2, near_hero_4).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/world/FramePhases.h"
#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60;
constexpr int kArchers = 20;
constexpr float kArcherRing = 8;     // inside the archers' range of 10, units
constexpr float kClearAroundHero = 3;  // no ninja starts closer than this, units
constexpr float kHalfArena = 19;     // the Sandbox floor is 40 x 40

// Grid points over the floor, evenly spaced so that n of them lie outside the hero's clearing.
std::vector<glm::vec3> ninjaPlaces(int n) {
    const float free = (2 * kHalfArena) * (2 * kHalfArena) - 3.14159f * kClearAroundHero * kClearAroundHero;
    float step = std::sqrt(free / static_cast<float>(n));
    std::vector<glm::vec3> out;
    while (static_cast<int>(out.size()) < n) {
        out.clear();
        for (float x = -kHalfArena + step / 2; x < kHalfArena; x += step) {
            for (float z = -kHalfArena + step / 2; z < kHalfArena; z += step) {
                if (std::hypot(x, z) >= kClearAroundHero) out.push_back({x, 0, z});
            }
        }
        step *= 0.98f;
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

struct Fight {
    plat::World world;
    std::vector<plat::Ref<plat::NavAgent>> agents;

    bool build(int ninjas, std::string& error) {
        if (!world.scenes().loadNow("Sandbox", &error)) return false;
        world.frame(kDt);
        // The Sandbox floor is a plain collider; the crowd needs it walkable.
        plat::SceneObject* ground = world.findByName("Ground");
        plat::SceneObject* enemy = world.findByName("Enemy");
        if (!ground || !enemy) {
            error = "the Sandbox has no Ground or no Enemy";
            return false;
        }
        ground->addComponent<plat::NavSurface>();
        // The exit would end the scene when a ninja is pushed into it.
        if (plat::SceneObject* exit = world.findByName("Transpoint")) exit->setActive(false);
        world.system<plat::NavSystem>().bake();
        JoyStickDemoCharacterController* hero = JoyStickDemoCharacterController::Registered();
        hero->state->setInvincibility(true);

        const plat::SceneObject* ninja = world.scenes().loadTemplate("templates/Ninja.json", &error);
        const plat::SceneObject* archer = world.scenes().loadTemplate("templates/Archer.json", &error);
        if (!ninja || !archer) return false;
        for (const glm::vec3& p : ninjaPlaces(ninjas)) {
            plat::SceneObject* o = world.instantiate(*ninja, &enemy->transform());
            o->transform().setPosition(p);
            agents.push_back(o->component<plat::NavAgent>());
            chaseFromTheStart(*o, hero->transform());
        }
        for (int i = 0; i < kArchers; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kArchers;
            plat::SceneObject* o = world.instantiate(*archer, &enemy->transform());
            o->transform().setPosition({kArcherRing * std::cos(a), 0, kArcherRing * std::sin(a)});
        }
        return true;
    }

    // Sets the ninja's private "noticed" state through its reflected fields.
    static void chaseFromTheStart(plat::SceneObject& o, plat::Transform& hero) {
        const plat::TypeInfo* type = plat::TypeRegistry::find("Ninja");
        plat::Component* c = o.componentOfType(*type);
        void* self = static_cast<plat::Object*>(c);
        type->field("targetFound")->set(self, plat::Value(true));
        type->field("target")->set(self, plat::Value(plat::RefValue{&hero}));
    }

    int moving() const {
        int n = 0;
        for (const auto& a : agents) n += a && glm::length(a->velocity()) > 0.1f;
        return n;
    }
    // How deep the pile is: ninjas whose centre lies within one agent radius (0.4) of another
    // ninja's, i.e. standing more than half inside a neighbour; and ninjas within 2 units of
    // the hero (a ring of strikers 1.2 out holds about ten).
    int insideOthers() const {
        std::vector<glm::vec3> at;
        for (const auto& a : agents) {
            if (a) at.push_back(a->transform().position());
        }
        int n = 0;
        for (size_t i = 0; i < at.size(); ++i) {
            for (size_t j = 0; j < at.size(); ++j) {
                if (i != j && glm::distance(at[i], at[j]) < 0.4f) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }
    int nearHero(const glm::vec3& hero, float within) const {
        int n = 0;
        for (const auto& a : agents) n += a && glm::distance(a->transform().position(), hero) < within;
        return n;
    }
    int alive() const {
        int n = 0;
        for (const auto& a : agents) n += bool(a);
        return n;
    }
};

void runFight(benchmark::State& state, bool enemyPairs) {
    bench::freshStart("crowd");
    const int n = static_cast<int>(state.range(0));
    Fight fight;
    std::string error;
    if (!fight.build(n, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!enemyPairs) plat::Physics::setLayerCollision("Enemy", "Enemy", false);
    for (int i = 0; i < 60; ++i) fight.world.frame(kDt);  // first frames, paths found, arrows loosed
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(state.max_iterations));
    int movingAtStart = fight.moving();
    // Where the frame goes: each phase's mean over the timed frames (physics steps do not
    // fall on every frame, so a median would hide them).
    plat::FramePhaseTimes phases;
    std::array<double, plat::kFramePhaseCount> phaseSums{};
    fight.world.setPhaseTimes(&phases);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        fight.world.frame(kDt);
        frameMs.push_back(bench::msSince(t0));
        for (size_t p = 0; p < plat::kFramePhaseCount; ++p) phaseSums[p] += phases.ms[p];
    }
    fight.world.setPhaseTimes(nullptr);
    const auto frames = static_cast<double>(std::max<size_t>(1, frameMs.size()));
    for (plat::FramePhase p : {plat::FramePhase::Physics, plat::FramePhase::Frame, plat::FramePhase::Animation,
                               plat::FramePhase::Navigation}) {
        state.counters[std::string(plat::kFramePhaseNames[size_t(p)]) + "_ms"] = phaseSums[size_t(p)] / frames;
    }
    state.counters["median_ms"] = bench::percentile(frameMs, 0.5);
    state.counters["p99_ms"] = bench::percentile(frameMs, 0.99);
    state.counters["moving_at_start"] = movingAtStart;
    state.counters["moving_at_end"] = fight.moving();
    state.counters["ninjas_left"] = fight.alive();
    state.counters["inside_others"] = fight.insideOthers();
    const glm::vec3 hero = JoyStickDemoCharacterController::Registered()->transform().position();
    state.counters["near_hero_2"] = fight.nearHero(hero, 2);
    state.counters["near_hero_4"] = fight.nearHero(hero, 4);
    state.counters["objects"] = static_cast<double>(fight.world.liveObjectCount());
    state.SetLabel(fight.world.scenes().activeName());
}
void NinjasChaseTheHero(benchmark::State& state) { runFight(state, true); }
// Ten seconds of the fight: the crowd closes in and then presses round the hero.
BENCHMARK(NinjasChaseTheHero)->Arg(100)->Arg(500)->Arg(2000)->Iterations(600)->Unit(benchmark::kMillisecond);

// What-if, not the game: the same fight with the "Enemy" layer not colliding with itself, so
// the ninjas' swords make no pairs with the ninjas round them (no game component reacts to
// those contacts). Shows what that collision-matrix entry would save.
void NinjasChaseTheHeroWithoutEnemyPairs(benchmark::State& state) { runFight(state, false); }
BENCHMARK(NinjasChaseTheHeroWithoutEnemyPairs)->Arg(500)->Arg(2000)->Iterations(600)->Unit(benchmark::kMillisecond);

// Unloading the fight: the scene's objects go as a scene load takes them away (every root
// that does not survive loads, destroyed at once as one batch), after a second of play. One iteration is
// one whole unload. Target: 2000 ninjas <= 20 ms, linear in the objects.
void UnloadTheCrowd(benchmark::State& state) {
    bench::freshStart("crowd-unload");
    const int n = static_cast<int>(state.range(0));
    std::vector<double> unloadMs;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fight = std::make_unique<Fight>();
        std::string error;
        if (!fight->build(n, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 60; ++i) fight->world.frame(kDt);
        objects = fight->world.liveObjectCount();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        fight->world.unloadScene();
        unloadMs.push_back(bench::msSince(t0));
        state.PauseTiming();
        fight.reset();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = bench::percentile(unloadMs, 0.5);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(UnloadTheCrowd)->Arg(500)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
