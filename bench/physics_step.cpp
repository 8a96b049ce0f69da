// Cost of one physics step in a crowded level: characters (a body driven through its
// navigation agent, a solid capsule and a trigger capsule each) chasing a moving target,
// 50 hazard triggers sweeping the floor, and debris at rest. The whole frame is timed, with
// one 0.02 s step in it, so the hooks the contacts cause are paid for too.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"

#include "platform/world/Api.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Steers its body at its own place around the target every step, as a crowd of enemies
// closing in would (the crowd keeps them apart).
class Chaser : public plat::Behaviour {
public:
    plat::RigidBody* rb = nullptr;
    plat::Transform* target = nullptr;
    glm::vec3 offset{0};
    int contacts = 0;
    void onPhysicsStep() override {
        glm::vec3 to = target->position() + offset - transform().position();
        to.y = 0;
        float d = glm::length(to);
        rb->setVelocity(d > 0.5f ? to * (3.5f / d) : glm::vec3(0));
    }
    void onContactBegin(plat::Collider&) override { ++contacts; }
    void onContactStay(plat::Collider&) override { ++contacts; }
    static void reflect(plat::Reflector<Chaser>& r) { r.field("contacts", &Chaser::contacts); }
};

// Moves along a circle by game code, no body: a hazard or a projectile.
class Sweeper : public plat::Behaviour {
public:
    float angle = 0, radius = 10, speed = 0.5f;
    void onPhysicsStep() override {
        angle += speed * 0.02f;
        transform().setPosition({radius * std::cos(angle), 0.5f, radius * std::sin(angle)});
    }
    static void reflect(plat::Reflector<Sweeper>& r) { r.field("angle", &Sweeper::angle); }
};

const bool registered = plat::registerComponent<Chaser>("BenchChaser") &&
                        plat::registerComponent<Sweeper>("BenchSweeper");

struct Level {
    plat::World world;
    plat::SceneObject* target = nullptr;

    // groundContacts: whether the characters' layer collides with the ground's. Characters
    // stand on the navigation mesh, so a level can switch the pair off in the matrix and
    // spare every trigger capsule a ground contact each step.
    Level(int characters, bool groundContacts) {
        if (!groundContacts) plat::Physics::setLayerCollision("Enemy", "Ground", false);
        plat::SceneObject* ground = world.createObject("Ground");
        ground->layer = plat::Layers::fromName("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<plat::BoxCollider>()->size = {100, 1, 100};

        target = world.createObject("Target");
        auto* lure = target->addComponent<Sweeper>();
        lure->radius = 20;
        lure->speed = 0.2f;

        const int side = int(std::ceil(std::sqrt(float(characters))));
        for (int i = 0; i < characters; ++i) {
            plat::SceneObject* c = world.createObject("Enemy");
            c->layer = plat::Layers::fromName("Enemy");
            c->transform().setPosition({(i % side) * 2.f - side, 0, (i / side) * 2.f - side});
            auto* solid = c->addComponent<plat::CapsuleCollider>();
            solid->radius = 0.4f;
            solid->center = {0, 1, 0};
            auto* sense = c->addComponent<plat::CapsuleCollider>();
            sense->radius = 0.6f;
            sense->center = {0, 1, 0};
            sense->isTrigger = true;
            c->addComponent<plat::NavAgent>();
            auto* chaser = c->addComponent<Chaser>();
            chaser->rb = c->addComponent<plat::RigidBody>();
            chaser->target = &target->transform();
            const float turn = i * 2.39996f, reach = 1.5f + 0.9f * std::sqrt(float(i));
            chaser->offset = {reach * std::cos(turn), 0, reach * std::sin(turn)};
        }
        for (int i = 0; i < 50; ++i) {
            plat::SceneObject* h = world.createObject("Hazard");
            h->layer = plat::Layers::fromName("Trigger");
            auto* zone = h->addComponent<plat::SphereCollider>();
            zone->radius = 1;
            zone->isTrigger = true;
            auto* sweep = h->addComponent<Sweeper>();
            sweep->angle = i * 0.125f;
            sweep->radius = 4.f + (i % 10) * 3;
        }
        for (int i = 0; i < 50; ++i) {
            plat::SceneObject* d = world.createObject("Debris");
            d->transform().setPosition({40.f + (i % 5), 0.25f, -20.f + i});
            d->addComponent<plat::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            d->addComponent<plat::RigidBody>();
        }
        // Settle: the crowd meets the target and the debris falls asleep.
        for (int i = 0; i < 150; ++i) world.frame(0.02f);
    }
};

void PhysicsStep(benchmark::State& state) {
    Level level(int(state.range(0)), state.range(1) != 0);
    auto& physics = level.world.system<plat::PhysicsSystem>();
    const uint64_t before = bench::allocations();
    for (auto _ : state) level.world.frame(0.02f);
    // Heap allocations through new per frame (Bullet's own pools are not counted).
    state.counters["allocsPerFrame"] = double(bench::allocations() - before) / double(state.iterations());
    state.counters["colliders"] = physics.colliderCount();
    state.counters["overlaps"] = physics.overlapCount();
}
BENCHMARK(PhysicsStep)
    ->ArgNames({"characters", "groundContacts"})
    ->ArgsProduct({{100, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// An arrow's test: a short ray from each hazard towards the crowd.
void ShortRaycasts(benchmark::State& state) {
    Level level(500, false);
    std::vector<glm::vec3> from;
    for (Sweeper* s : level.world.findAll<Sweeper>()) from.push_back(s->transform().position());
    const int mask = plat::Layers::mask("Enemy");
    int hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& p : from) {
            hits += bool(plat::Physics::raycast(p + glm::vec3(0, 0.5f, 0), -p, 2, mask));
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * int64_t(from.size()));
}
BENCHMARK(ShortRaycasts)->Unit(benchmark::kMicrosecond);

// Long rays across the whole crowd to the ground, the worst case.
void LongRaycasts(benchmark::State& state) {
    Level level(500, false);
    const int mask = plat::Layers::mask("Enemy") | plat::Layers::mask("Ground");
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            float a = i * 0.0628f;
            hits += bool(plat::Physics::raycast({0, 1, 0}, {std::cos(a), -0.05f, std::sin(a)}, 30, mask));
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(LongRaycasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
