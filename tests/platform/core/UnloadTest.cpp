// Unloading a scene destroys every root that does not survive loads as one batch. The batch
// must give each object the same hooks, in the same order, as destroying the roots one by
// one; it must put up with hooks that change the world while it runs; and it must leave
// nothing behind: no object, no entry in an engine system, no gap in the object store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Shape.h"
#include "platform/world/Api.h"
#include "support/ProbeWorld.h"

using test::Probe;

namespace {

using plat::SceneObject;

struct Unload : test::ProbeWorld {
    SceneObject* probed(const std::string& label, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(label, parent ? &parent->transform() : nullptr);
        o->addComponent<Probe>()->label = label;
        return o;
    }
    // The journal's entries that end in `hook` ("disable", "destroy", "frame").
    std::vector<std::string> only(const std::string& hook) const {
        std::vector<std::string> out;
        for (const std::string& e : Probe::journal()) {
            if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0) out.push_back(e);
        }
        return out;
    }
};

TEST_F(Unload, HooksRunTreeByTreeChildrenFromTheLastAsOneByOne) {
    SceneObject* a = probed("a");
    SceneObject* a1 = probed("a1", a);
    probed("a1a", a1);
    probed("a2", a);
    world.surviveLoads(probed("keep"));
    SceneObject* c = probed("c");
    c->addComponent<Probe>()->label = "c.second";
    frames();
    journal().clear();

    world.unloadScene();

    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "a2.disable", "a2.destroy",                          //
                             "a1a.disable", "a1a.destroy",                        //
                             "a1.disable", "a1.destroy",                          //
                             "a.disable", "a.destroy",                            //
                             "c.second.disable", "c.disable",                     //
                             "c.second.destroy", "c.destroy"}))
        << "each object disabled then destroyed before the next; components from the last";
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name, "keep");
    journal().clear();
    frames();
    EXPECT_EQ(only("frame"), (std::vector<std::string>{"keep.frame"})) << "the survivor runs on";
}

TEST(UnloadShutdown, ClosingTheWorldDestroysTheLastRootFirst) {
    Probe::journal().clear();
    {
        plat::World world;
        for (const char* n : {"first", "second", "third"}) {
            world.createObject(n)->addComponent<Probe>()->label = n;
        }
        world.surviveLoads(world.findByName("second"));
        Probe::journal().clear();
    }
    EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"third.disable", "third.destroy", "second.disable",
                                                          "second.destroy", "first.disable", "first.destroy"}))
        << "survivors go too when the world closes";
}

// Destroys another root at once and makes a new one from its onDestroy.
class Meddler : public plat::Behaviour {
public:
    plat::Ref<SceneObject> victim;
    plat::Ref<SceneObject> spawned;
    void onDestroy() override {
        if (victim) world().destroyImmediate(victim.get());
        SceneObject* o = world().createObject("spawned");
        o->addComponent<Probe>()->label = "spawned";
        spawned = o;
        Probe::journal().push_back("meddler.destroy");
    }
};

TEST_F(Unload, HooksMayDestroyALaterRootAndMakeNewOnesWhileItRuns) {
    const size_t before = plat::Object::liveCount();
    SceneObject* m = world.createObject("meddler");
    auto* meddler = m->addComponent<Meddler>();
    SceneObject* later = probed("later");
    probed("later.child", later);
    meddler->victim = later;
    SceneObject* keep = probed("keep");
    world.surviveLoads(keep);
    plat::Ref<SceneObject> keepRef = keep;
    frames();
    journal().clear();

    world.unloadScene();

    EXPECT_EQ(journal(), (std::vector<std::string>{"later.child.disable", "later.child.destroy", "later.disable",
                                                   "later.destroy", "probe.create", "probe.enable",
                                                   "meddler.destroy"}))
        << "the later root goes once, inside the hook that asked for it";
    SceneObject* spawned = world.findByName("spawned");
    ASSERT_NE(spawned, nullptr) << "made during the unload, not part of the old scene";
    ASSERT_TRUE(keepRef);
    EXPECT_EQ(world.liveObjectCount(), 2u);
    // Each object: itself, its transform, one probe.
    EXPECT_EQ(plat::Object::liveCount(), before + 6);

    // The store was closed up after the batch: removing what is left one at a time must take
    // exactly that object each time (a stale place in the store would free another one).
    world.destroyImmediate(spawned);
    EXPECT_EQ(plat::Object::liveCount(), before + 3);
    ASSERT_TRUE(keepRef);
    EXPECT_EQ(keepRef->name, "keep");
    frames();
    SceneObject* fresh = probed("fresh");
    world.destroyImmediate(keep);
    EXPECT_EQ(plat::Object::liveCount(), before + 3);
    EXPECT_EQ(fresh->name, "fresh");
    world.destroyImmediate(fresh);
    EXPECT_EQ(plat::Object::liveCount(), before);
}

// A crowd like a level's: nested objects with shapes, colliders, bodies and probes, some
// trees surviving. Afterwards only the survivors' objects exist and the engine's systems
// hold only the survivors' entries, also while frames are stepped (ASan finds a stale one).
TEST_F(Unload, LeavesNoObjectAndNoSystemEntryBehind) {
    auto& render = world.system<plat::RenderScene>();
    auto& physics = world.system<plat::PhysicsSystem>();
    const size_t before = plat::Object::liveCount();
    auto solid = [&](SceneObject* o, bool dynamic) {
        o->addComponent<plat::Shape>();
        o->addComponent<plat::BoxCollider>();
        if (dynamic) o->addComponent<plat::RigidBody>()->gravity = false;
    };
    std::vector<plat::Ref<Probe>> gone;
    for (int i = 0; i < 40; ++i) {
        SceneObject* root = probed("r" + std::to_string(i));
        root->transform().setPosition({static_cast<float>(i) * 3, 0, 0});
        solid(root, i % 2 == 0);
        SceneObject* part = probed("r" + std::to_string(i) + ".part", root);
        solid(part, false);
        gone.push_back(root->component<Probe>());
        gone.push_back(part->component<Probe>());
    }
    SceneObject* keep = probed("keep");
    keep->transform().setPosition({0, 0, 50});
    solid(keep, true);
    world.surviveLoads(keep);
    frames(3);
    ASSERT_EQ(physics.colliderCount(), 81);
    ASSERT_EQ(render.shapeCount(), 81u);

    world.unloadScene();

    for (const auto& p : gone) EXPECT_FALSE(p);
    EXPECT_EQ(only("destroy").size(), 80u) << "every probe of the old scene got its onDestroy";
    EXPECT_EQ(plat::Object::liveCount(), before + 6) << "keep: itself, transform, probe, shape, collider, body";
    EXPECT_EQ(physics.colliderCount(), 1);
    EXPECT_EQ(render.shapeCount(), 1u);
    EXPECT_FALSE(plat::Physics::raycast({6, 5, 0}, {0, -1, 0})) << "a removed collider is still hit";
    EXPECT_TRUE(plat::Physics::raycast({0, 5, 50}, {0, -1, 0})) << "the survivor's collider is not";
    journal().clear();
    frames(3);
    EXPECT_EQ(only("frame"), (std::vector<std::string>(3, "keep.frame")));
}

}  // namespace
