/*
 * Pins down when component hooks run as objects are activated, stepped, switched off and
 * destroyed. Most tests drive the fixture's world through one such change and compare the shared
 * journal with an exact list, so a missing, extra or misplaced hook fails. The journal is cleared
 * between phases to keep earlier hooks out of the next comparison. Entries carry the label a probe
 * has when the hook runs, so the moment a label is set decides how its entries read.
 */
#include "support/ProbeWorld.h"

using test::Probe;

namespace {

struct Lifecycle : test::ProbeWorld {};

TEST_F(Lifecycle, CreateAndEnableAtOnceFirstFrameBeforeFirstStep) {
    auto* o = world.createObject("A");
    // Create and enable run inside addComponent, before the label is assigned, so they are
    // journaled as "probe" and only later hooks as "a".
    o->addComponent<Probe>()->label = "a";
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}));
    journal().clear();
    world.frame(0.02f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.first", "a.physics", "a.frame", "a.after"}));
}

TEST_F(Lifecycle, ComponentMadeDuringFrameStartsNextFrame) {
    struct Spawner : plat::Behaviour {
        // Limits the spawner to one child. Without it the second frame would make another and add
        // its create and enable entries to the expected list.
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            world().createObject("Child")->addComponent<Probe>()->label = "late";
        }
    };
    world.createObject("S")->addComponent<Spawner>();
    frames();
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}))
        << "made during onFrame: no per-frame hook in the same frame";
    journal().clear();
    frames();
    EXPECT_EQ(journal(), (std::vector<std::string>{"late.first", "late.physics", "late.frame", "late.after"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenActivated) {
    auto* parent = world.createObject("P");
    parent->setActive(false);
    // The child's own flag is never touched; being under an inactive parent is enough to hold its
    // hooks back.
    auto* child = world.createObject("C", &parent->transform());
    child->addComponent<Probe>();
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable"}));
    journal().clear();
    parent->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.disable"}));
    journal().clear();
    frames(2);
    EXPECT_TRUE(journal().empty()) << "inactive objects get no per-frame hooks";
}

// Objects with more components or children than the switch keeps on the stack take the
// heap path; both must reach every component and child, in order, both ways.
TEST_F(Lifecycle, SwitchingReachesEveryComponentAndChildOfLargeObjects) {
    // The sizes sit on both sides of 16 and of 32, with one well beyond.
    for (int count : {3, 16, 17, 32, 33, 70}) {
        SCOPED_TRACE(count);
        auto* parent = world.createObject("P");
        parent->setActive(false);
        std::vector<std::string> labels;
        for (int i = 0; i < count; ++i) {
            // emplace_back returns the stored string, so one line records and assigns the label.
            // The parent is inactive, so no hook has run yet and even the create entries will
            // carry the label.
            parent->addComponent<Probe>()->label = labels.emplace_back("c" + std::to_string(i));
        }
        for (int i = 0; i < count; ++i) {
            auto* kid = world.createObject("K", &parent->transform());
            kid->addComponent<Probe>()->label = labels.emplace_back("k" + std::to_string(i));
        }
        journal().clear();
        parent->setActive(true);
        std::vector<std::string> on, off;
        // Labels were collected components first, then children, which is the order expected both
        // ways. Each probe is created and enabled before the next one is touched: c0.create,
        // c0.enable, c1.create and so on.
        for (const std::string& l : labels) {
            on.push_back(l + ".create");
            on.push_back(l + ".enable");
            off.push_back(l + ".disable");
        }
        EXPECT_EQ(journal(), on);
        journal().clear();
        parent->setActive(false);
        EXPECT_EQ(journal(), off);
        world.destroyImmediate(parent);
    }
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameAndRefTurnsFalse) {
    auto* o = world.createObject("A");
    // One reference to the component and one to its object, since both must turn false.
    plat::Ref<Probe> ref = o->addComponent<Probe>();
    plat::Ref<plat::SceneObject> objRef = o;
    frames();
    journal().clear();
    world.destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    frames();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.disable", "probe.destroy"}))
        << "a destroyed object gets no more per-frame hooks";
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
    auto* o = world.createObject("A");
    plat::Ref<plat::SceneObject> ref = o;
    world.destroy(o, 0.5f);
    // 29 frames must stay short of the 0.5 second delay and the 2 further running frames must
    // reach it. At 60 frames a second that is 29/60 = 0.483 and 31/60 = 0.517.
    frames(29);
    EXPECT_TRUE(ref);
    world.clock().timeScale = 0;
    frames(100);
    EXPECT_TRUE(ref) << "time scale 0 holds delayed destruction";
    world.clock().timeScale = 1;
    frames(2);
    EXPECT_FALSE(ref);
}

}  // namespace
