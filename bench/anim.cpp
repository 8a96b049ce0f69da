// Cost of the animation phase: 1,000 animators on a five-state controller, each posing ten
// bones, with parameters changing every frame so transitions, cross-fades and events run.
// Target: under 1.5 ms per frame on one core (release); no allocation in steady state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "AllocationCounter.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/scene/Assets.h"

namespace {

// Used both for the tracks in the clips and for the child objects of each fighter. The two must
// agree, because bone b is addressed as "B" plus its number in both places.
constexpr int kBones = 10;

// Target of the Attack clip's events, which name these methods as text; both are therefore
// registered by name, though only AttackEnter counts.
class AttackReceiver : public plat::Behaviour {
public:
    int hits = 0;
    void AttackEnter() { ++hits; }
    void AttackExit() {}
    static void reflect(plat::Reflector<AttackReceiver>& r) {
        r.field("hits", &AttackReceiver::hits)
            .method("AttackEnter", &AttackReceiver::AttackEnter)
            .method("AttackExit", &AttackReceiver::AttackExit);
    }
};
const bool registered = plat::registerComponent<AttackReceiver>("BenchAttackReceiver");

// A clip that moves, turns and scales every bone.
std::string clipText(float length, bool loop, const char* events) {
    std::string s = "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
                    ", \"tracks\": [";
    for (int b = 0; b < kBones; ++b) {
        // Key times follow the length: a 1.2 s clip lifts the bone until 0.6 s and has it back at
        // 0 by 1.2 s. The height grows with the index, from 0.1 for B0 to 1.0 for B9.
        const std::string v = std::to_string(0.1f * (b + 1));
        s += std::string(b ? "," : "") + "{\"path\": \"B" + std::to_string(b) + "\"," +
             "\"position\": [{\"time\": 0, \"value\": [0, 0, 0]}, {\"time\": " + std::to_string(length / 2) +
             ", \"value\": [0, " + v + ", 0]}, {\"time\": " + std::to_string(length) + ", \"value\": [0, 0, 0]}]," +
             "\"rotation\": [{\"time\": 0, \"value\": [0, 0, 0]}, {\"time\": " + std::to_string(length) +
             ", \"value\": [0, 90, 0]}]," +
             "\"scale\": [{\"time\": 0, \"value\": [1, 1, 1]}, {\"time\": " + std::to_string(length) +
             ", \"value\": [1, 1.2, 1]}]}";
    }
    return s + "], \"events\": [" + events + "]}";
}

// Attack and Hit return to Idle by exit time alone, and a hit leads only out of Idle. Die has no
// way out, and nothing in this benchmark sets its trigger, so the fighters keep cycling.
const char* kController = R"({
  "parameters": [ {"name": "speed", "type": "float"}, {"name": "attack", "type": "trigger"},
                  {"name": "hit", "type": "trigger"}, {"name": "die", "type": "trigger"} ],
  "defaultState": "Idle",
  "states": [ {"name": "Idle", "clip": "clips/Idle.json"}, {"name": "Run", "clip": "clips/Run.json"},
              {"name": "Attack", "tag": "Attack", "clip": "clips/Attack.json"},
              {"name": "Hit", "clip": "clips/Hit.json"}, {"name": "Die", "clip": "clips/Die.json"} ],
  "transitions": [
    {"from": "Idle", "to": "Run", "duration": 0.2, "conditions": [ {"parameter": "speed", "mode": "greater", "threshold": 0.5} ]},
    {"from": "Run", "to": "Idle", "duration": 0.2, "conditions": [ {"parameter": "speed", "mode": "less", "threshold": 0.5} ]},
    {"from": "Idle", "to": "Attack", "duration": 0.1, "conditions": [ {"parameter": "attack"} ]},
    {"from": "Run", "to": "Attack", "duration": 0.1, "conditions": [ {"parameter": "attack"} ]},
    {"from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
    {"from": "Idle", "to": "Hit", "duration": 0.1, "conditions": [ {"parameter": "hit"} ]},
    {"from": "Hit", "to": "Idle", "exitTime": 1, "duration": 0.1},
    {"from": "*", "to": "Die", "conditions": [ {"parameter": "die"} ]} ] })";

// Writes the clips and the controller to a folder of this process and points the asset root there
// for as long as the object lives.
struct BenchAssets {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bladebloom-bench-anim-" + std::to_string(::getpid()));
    // Read before the constructor body changes the root, so the destructor can put the old one
    // back.
    std::string previous = plat::Assets::root();
    BenchAssets() {
        std::filesystem::create_directories(dir / "clips");
        std::filesystem::create_directories(dir / "animators");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an animator loads it.
        std::ofstream(dir / "clips/Idle.json") << clipText(1.2f, true, "");
        std::ofstream(dir / "clips/Run.json") << clipText(0.6f, true, "");
        std::ofstream(dir / "clips/Attack.json")
            << clipText(0.8f, false, R"({"time": 0.2, "method": "AttackEnter"}, {"time": 0.5, "method": "AttackExit"})");
        std::ofstream(dir / "clips/Hit.json") << clipText(0.4f, false, "");
        std::ofstream(dir / "clips/Die.json") << clipText(1.5f, false, "");
        std::ofstream(dir / "animators/Bench.json") << kController;
        plat::Assets::setRoot(dir.string());
    }
    ~BenchAssets() {
        plat::Assets::setRoot(previous);
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(dir, ec);
    }
};

// The library may call this more than once while it settles on an iteration count; each call
// builds its own assets, world and fighters outside the timed loop.
void AnimatorsFiveStatesTenBones(benchmark::State& state) {
    // Declared before the world so that it is destroyed after it: the files and the asset root
    // outlast the animators.
    BenchAssets assets;
    plat::World world;
    const int count = static_cast<int>(state.range(0));
    std::vector<plat::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        plat::SceneObject* o = world.createObject("Fighter");
        for (int b = 0; b < kBones; ++b) world.createObject("B" + std::to_string(b), &o->transform());
        o->addComponent<AttackReceiver>();
        auto* a = o->addComponent<plat::Animator>();
        a->controller = "animators/Bench.json";
        animators.push_back(a);
        // addComponent enabled it before the path was set; load now.
        a->setEnabled(false);
        a->setEnabled(true);
    }
    // The ids are looked up once here, which keeps name lookups out of the measured frames.
    const int speed = plat::Animator::paramId("speed");
    const int attack = plat::Animator::paramId("attack");
    const int hit = plat::Animator::paramId("hit");
    uint64_t frame = 0;
    auto drive = [&] {
        // Each animator runs, stops, attacks and gets hit on its own phase.
        for (int i = 0; i < count; ++i) {
            plat::Animator* a = animators[i];
            // Each fighter is 7 frames ahead of the one before it, which spreads the transitions
            // over many frames.
            const uint64_t f = frame + static_cast<uint64_t>(i) * 7;
            // The integer division holds each speed for 120 frames: f from 0 to 119 gives 0, from
            // 120 to 239 gives 1. The controller's threshold of 0.5 lies between them.
            a->setFloat(speed, (f / 120) % 2 ? 1.f : 0.f);
            // Any 600 consecutive values of f hold at least six multiples of 97 and two of 211, so
            // the warm-up triggers attacks and hits on every fighter.
            if (f % 97 == 0) a->setTrigger(attack);
            if (f % 211 == 0) a->setTrigger(hit);
        }
        world.frame(1.f / 60);
        ++frame;
    };
    for (int i = 0; i < 600; ++i) drive();  // every state, fade and event has run
    // Sampled after the warm-up, so allocations made by set-up and first use stay out of the
    // figure.
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        drive();
        ++frames;
    }
    // The counter covers the whole program since its start; the difference leaves what was
    // allocated since the warm-up.
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / frames;
    int attacks = 0;
    // The hits include those of the warm-up, so the total is not a count for the timed frames
    // alone.
    for (plat::Animator* a : animators) attacks += a->component<AttackReceiver>()->hits;
    state.counters["attacks"] = attacks;  // shows the events ran (0 would mean a broken setup)
}
// The argument arrives as state.range(0); 1000 fighters with ten bones each make 11,000 objects.
BENCHMARK(AnimatorsFiveStatesTenBones)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
