/*
 * Raises signals and checks which listeners run, in what order and with which values. Listeners
 * tied to a component are tested in a fixture world, because they must drop out when the world
 * destroys their owner; the other tests need only a signal. Two tests change the listeners from
 * inside a raise, by destroying an owner or adding a listener, and fix what that raise still
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world/Api.h"
#include "platform/core/Signal.h"
#include "support/Probe.h"

using test::Probe;

namespace {

struct SignalOwners : testing::Test {
    plat::World world;
    Probe* probe(const char* name) { return world.createObject(name)->addComponent<Probe>(); }
};

TEST_F(SignalOwners, AnOwnedListenerRunsWhileItsOwnerLivesAndIsDroppedAfter) {
    plat::Signal s;
    Probe* a = probe("A");
    Probe* b = probe("B");
    s.addListener(*a, &Probe::Tick);
    s.addListener(*b, &Probe::Tick);
    s.invoke();
    EXPECT_EQ(a->counter, 1);
    EXPECT_EQ(b->counter, 1);
    world.destroy(&a->sceneObject());
    world.frame(1.f / 60);  // destroyed at the end of the frame
    EXPECT_EQ(s.listenerCount(), 1u) << "the destroyed owner's listener no longer counts";
    s.invoke();
    EXPECT_EQ(b->counter, 2);
}

TEST_F(SignalOwners, AListenerThatDestroysAnotherOwnerNowSkipsItThisRaise) {
    plat::Signal s;
    Probe* victim = probe("Victim");
    std::vector<std::string> ran;
    // Added first so that it runs before the victim's listener and destroys the owner while the
    // raise is under way. Calling the victim after that would use a freed object.
    s.addListener([&] {
        ran.push_back("killer");
        world.destroyImmediate(&victim->sceneObject());
    });
    s.addListener(*victim, &Probe::Tick);
    s.addListener([&] { ran.push_back("last"); });
    s.invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"killer", "last"}));
    // Three were added and the victim's no longer counts.
    EXPECT_EQ(s.listenerCount(), 2u);
}

TEST(SignalArgs, ListenersGetTheRaisedValuesInTheOrderAdded) {
    plat::SignalOf<int, const std::string&> s;
    std::vector<std::string> got;
    s.addListener([&](int n, const std::string& w) { got.push_back("1:" + std::to_string(n) + w); });
    s.addListener([&](int n, const std::string& w) {
        got.push_back("2:" + std::to_string(n) + w);
        s.addListener([&](int, const std::string&) { got.push_back("late"); });
    });
    s.invoke(7, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"1:7x", "2:7x"})) << "one added while raising waits";
    got.clear();
    s.invoke(8, "y");
    // The second listener adds another one in this raise too, but it waits as before, so "late"
    // appears once, from the one added during the first raise.
    EXPECT_EQ(got, (std::vector<std::string>{"1:8y", "2:8y", "late"}));
}

TEST(SignalArgs, ACopyStartsWithNoListeners) {
    plat::Signal s;
    s.addListener([] {});
    plat::Signal copy = s;
    EXPECT_EQ(copy.listenerCount(), 0u);
    // Assignment is checked apart from copy construction, as each is a separate operation that
    // could carry listeners over.
    copy = s;
    EXPECT_EQ(copy.listenerCount(), 0u);
    EXPECT_EQ(s.listenerCount(), 1u);
}

}  // namespace
