// Cost of a whole frame of a crowded level: agents with a rigid body and a trigger capsule
// each chase one moving target across a 100 × 100 level with obstacles (navigation mesh and
// matching static colliders), while 50 hazard triggers sweep the floor. Frames are 1/60 s, so
// five frames in six hold a 0.02 s physics step; the figure is the mean frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/world/Api.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Log.h"

namespace {

// Counts the contacts its character hears, as an enemy's hit intake would look at them.
class Hearing : public plat::Behaviour {
public:
    int contacts = 0;
    void onContactBegin(plat::Collider&) override { ++contacts; }
    void onContactStay(plat::Collider&) override { ++contacts; }
    static void reflect(plat::Reflector<Hearing>& r) { r.field("contacts", &Hearing::contacts); }
};

// Sweeps a circle by game code, no body: a hazard or a slow projectile.
class Sweep : public plat::Behaviour {
public:
    float angle = 0, radius = 10, speed = 0.5f;
    void onPhysicsStep() override {
        angle += speed * 0.02f;
        transform().setPosition({radius * std::cos(angle), 0.5f, radius * std::sin(angle)});
    }
    static void reflect(plat::Reflector<Sweep>& r) { r.field("angle", &Sweep::angle); }
};

const bool registered =
    plat::registerComponent<Hearing>("BenchHearing") && plat::registerComponent<Sweep>("BenchSweep");

// A walkable or blocking box that is also a static collider, as level geometry is.
void levelBox(plat::World& world, glm::vec3 centre, glm::vec3 size, bool walkable) {
    auto* o = world.createObject("Box");
    o->layer = plat::Layers::fromName("Ground");
    o->transform().setPosition(centre);
    auto* s = o->addComponent<plat::NavSurface>();
    s->size = size;
    s->walkable = walkable;
    o->addComponent<plat::BoxCollider>()->size = size;
}

void CrowdWithBodiesAndTriggers(benchmark::State& state) {
    plat::Log::setConsoleLevel(plat::LogLevel::Error);
    plat::World world;
    if (state.range(1) == 0) plat::Physics::setLayerCollision("Enemy", "Ground", false);
    levelBox(world, {0, -0.5f, 0}, {100, 1, 100}, true);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) levelBox(world, {-37.5f + i * 15, 1.5f, -37.5f + j * 15}, {4, 3, 4}, false);
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<plat::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        const float x = -45 + std::fmod(i * 7.31f, 90.f), z = -45 + std::fmod(i * 3.77f, 90.f);
        auto* o = world.createObject("Enemy");
        o->layer = plat::Layers::fromName("Enemy");
        o->transform().setPosition({x, 0, z});
        auto* sense = o->addComponent<plat::CapsuleCollider>();
        sense->radius = 0.5f;
        sense->center = {0, 1, 0};
        sense->isTrigger = true;
        auto* a = o->addComponent<plat::NavAgent>();
        a->stoppingDistance = 1.5f;
        o->addComponent<plat::RigidBody>();
        o->addComponent<Hearing>();
        agents.push_back(a);
    }
    for (int i = 0; i < 50; ++i) {
        auto* h = world.createObject("Hazard");
        h->layer = plat::Layers::fromName("Trigger");
        auto* zone = h->addComponent<plat::SphereCollider>();
        zone->radius = 1;
        zone->isTrigger = true;
        auto* sweep = h->addComponent<Sweep>();
        sweep->angle = i * 0.125f;
        sweep->radius = 4.f + (i % 10) * 4;
    }
    world.system<plat::NavSystem>().bake();
    float t = 0;
    auto frame = [&] {
        t += 1.f / 60;
        const glm::vec3 target{20 * std::cos(t * 0.3f), 0, 20 * std::sin(t * 0.3f)};
        for (plat::NavAgent* a : agents) a->setDestination(target);
        world.frame(1.f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // paths found, the crowd on its way
    for (auto _ : state) frame();
    auto& physics = world.system<plat::PhysicsSystem>();
    state.counters["colliders"] = physics.colliderCount();
    state.counters["overlaps"] = physics.overlapCount();
}
BENCHMARK(CrowdWithBodiesAndTriggers)
    ->ArgNames({"agents", "groundContacts"})
    ->ArgsProduct({{100, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
