#include <map>
#include <random>

#include "platform/physics/PhysicsFixture.h"

using plat::Collider;
using plat::SceneObject;

namespace {

// Keeps, per other collider, how many of this object's overlaps with it are open, and fails
// the test on any hook that does not fit: a stay or an exit without an open enter. Overlaps
// this object cannot hear about any more (it was deactivated) are forgotten.
class Ledger : public plat::Behaviour {
public:
    std::map<plat::ObjectId, int, bool (*)(const plat::ObjectId&, const plat::ObjectId&)> open{
        [](const plat::ObjectId& a, const plat::ObjectId& b) {
            return a.index != b.index ? a.index < b.index : a.generation < b.generation;
        }};
    static int& hooks() {
        static int n = 0;
        return n;
    }

    void onContactBegin(Collider& other) override {
        ++hooks();
        ++open[other.objectId()];
    }
    void onContactStay(Collider& other) override {
        ++hooks();
        EXPECT_GT(open[other.objectId()], 0) << sceneObject().name << ": stay without enter";
    }
    void onContactEnd(Collider& other) override {
        ++hooks();
        EXPECT_GT(open[other.objectId()], 0) << sceneObject().name << ": exit without enter";
        --open[other.objectId()];
    }
    void onDisable() override { open.clear(); }
    int openCount() const {
        int n = 0;
        for (auto& [id, count] : open) n += count;
        return n;
    }
};

// Switches things off from inside the hooks, as game code does (a weapon closing on a hit,
// an enemy hiding itself).
class Meddler : public plat::Behaviour {
public:
    std::mt19937* rng = nullptr;
    void onContactBegin(Collider& other) override {
        switch ((*rng)() % 24) {
            case 0: other.setEnabled(false); break;
            case 1:
                if (auto* own = component<plat::SphereCollider>()) own->setEnabled(false);
                break;
            case 2: other.sceneObject().setActive(false); break;
            default: break;
        }
    }
};

class TriggerSequence : public test::PhysicsWorld, public testing::WithParamInterface<unsigned> {};

// A few hundred steps of random moves, switches, re-parenting, layer changes, body changes
// and destruction among a dozen objects: every hook each object hears must fit what it heard
// before, and switching everything off must close every overlap.
TEST_P(TriggerSequence, EveryHookFitsTheOnesBefore) {
    std::mt19937 rng(GetParam());
    Ledger::hooks() = 0;
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto coord = [&] { return float(pick(5)) * 0.4f - 0.8f; };  // crowded: overlaps are common
    plat::Physics::setLayerCollision("Enemy", "Trigger", false);

    std::vector<SceneObject*> things;
    auto make = [&](int i) {
        SceneObject* o = object("Thing" + std::to_string(i), {coord(), coord(), coord()});
        if (i % 3 == 0) box(o, {0.8f, 0.8f, 0.8f}, i % 2 == 0);
        else if (i % 3 == 1) sphere(o, 0.45f, true);
        else capsule(o, 0.3f, 1.2f, i % 2 == 1);
        if (i % 4 == 0) sphere(o, 0.3f);  // a second, solid volume on some
        o->addComponent<Ledger>();
        o->addComponent<Meddler>()->rng = &rng;
        return o;
    };
    for (int i = 0; i < 12; ++i) things.push_back(make(i));

    for (int stepIndex = 0; stepIndex < 300; ++stepIndex) {
        for (int change = 0; change < 3; ++change) {
            const int i = pick(int(things.size()));
            SceneObject* o = things[i];
            switch (pick(10)) {
                case 0:
                case 1:
                case 2: o->transform().setPosition({coord(), coord(), coord()}); break;
                case 3: {
                    std::vector<Collider*> cs;
                    o->components(cs);
                    if (!cs.empty()) cs[pick(int(cs.size()))]->setEnabled(pick(2) == 0);
                    break;
                }
                case 4: o->setActive(!o->activeLocally()); break;
                case 5: {
                    SceneObject* p = things[pick(int(things.size()))];
                    bool cycle = false;
                    for (SceneObject* a = p; a; a = a->parent()) cycle |= a == o;
                    o->transform().setParent(cycle || pick(3) == 0 ? nullptr : &p->transform());
                    break;
                }
                case 6: o->layer = plat::Layers::fromName(pick(2) ? "Enemy" : "Trigger"); break;
                case 7:
                    if (auto* rb = o->component<plat::RigidBody>()) {
                        world.destroy(rb);
                    } else {
                        auto* b = body(o, pick(2) == 0, false);
                        b->addVelocityChange({coord(), 0, coord()});
                    }
                    break;
                case 8:
                    if (auto* c = o->component<plat::SphereCollider>()) c->isTrigger = !c->isTrigger;
                    break;
                case 9: {
                    // Its children are other things: they stay.
                    plat::Transform::ChildList kids = o->transform().children();
                    for (plat::Transform* k : kids) k->setParent(nullptr);
                    world.destroy(o);
                    things[i] = make(100 + stepIndex);
                    break;
                }
            }
        }
        step();
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << GetParam() << ", step " << stepIndex;
            return;
        }
    }

    EXPECT_GT(Ledger::hooks(), 1000) << "the sequence must make contacts happen";
    for (SceneObject* o : things) {
        std::vector<Collider*> cs;
        o->components(cs);
        for (Collider* c : cs) c->setEnabled(false);
    }
    for (SceneObject* o : things) EXPECT_EQ(o->component<Ledger>()->openCount(), 0) << o->name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, TriggerSequence, testing::Values(1u, 7u, 42u, 2024u, 99991u));

}  // namespace
