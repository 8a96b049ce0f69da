/*
 * Checks that every pulse is counted whether or not something can play it, first with a plain
 * callback and then with SDL's virtual controllers. A virtual pad registers itself with SDL and
 * counts the rumbles that come back through its callback. The controller tests attach pads, start
 * haptics, report pads as added or removed the way SDL events would, and compare rumbles per pad
 * with the total count. Haptics keeps its state statically, so both fixtures reset it around each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/services/Haptics.h"
#include "support/Host.h"

namespace {

using plat::Haptics;

class HapticsTest : public testing::Test {
protected:
    void SetUp() override { Haptics::resetCount(); }
    void TearDown() override {
        // An empty function unplugs the rumble, so a callback holding references to a finished
        // test's locals is never called again.
        Haptics::setRumble({});
        Haptics::resetCount();
    }
};

TEST_F(HapticsTest, CountsEveryPulseWithoutADevice) {
    Haptics::heavyImpact();
    Haptics::heavyImpact();
    Haptics::heavyImpact();
    EXPECT_EQ(Haptics::pulseCount(), 3);
    Haptics::resetCount();
    EXPECT_EQ(Haptics::pulseCount(), 0);
}

TEST_F(HapticsTest, APluggedInRumblePlaysEachPulseAndIsStillCounted) {
    int played = 0;
    Haptics::setRumble([&] { ++played; });
    Haptics::heavyImpact();
    Haptics::heavyImpact();
    EXPECT_EQ(played, 2);
    EXPECT_EQ(Haptics::pulseCount(), 2);
    Haptics::setRumble({});
    Haptics::heavyImpact();
    // With the callback gone the played number stays at 2 while the pulse count goes on to 3.
    EXPECT_EQ(played, 2);
    EXPECT_EQ(Haptics::pulseCount(), 3);
}

}  // namespace

namespace {

// SDL's virtual joysticks stand in for real controllers: each records the rumbles it gets.
struct VirtualPad {
    int rumbles = 0;
    Uint16 low = 0, high = 0;
    int deviceIndex = -1;
    SDL_JoystickID instance = -1;

    // SDL calls this through a plain C function pointer, so it is static and finds its pad through
    // the userdata pointer.
    static int onRumble(void* self, Uint16 low, Uint16 high) {
        auto* p = static_cast<VirtualPad*>(self);
        if (low == 0 && high == 0) return 0;  // the end of a pulse
        ++p->rumbles;
        p->low = low;
        p->high = high;
        return 0;
    }
    bool attach() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        // SDL hands this pointer back with each rumble, so the counts land in the pad that
        // attached itself.
        d.userdata = this;
        d.Rumble = &VirtualPad::onRumble;
        deviceIndex = SDL_JoystickAttachVirtualEx(&d);
        if (deviceIndex < 0) return false;
        // A device index is only a position and can shift when devices come or go; the instance id
        // stays with the device. Adding a controller takes the index and removing one takes the
        // id, as in SDL's own events.
        instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        return true;
    }
};

class HapticsControllers : public testing::Test {
protected:
    // Lets the last pulse run out: SDL stretches a running rumble instead of restarting it.
    static void settle() {
        SDL_Delay(Haptics::kPulseMilliseconds + 50);
        // Waiting is not enough: SDL ends an expired rumble while it updates the joysticks.
        SDL_JoystickUpdate();
    }
    void SetUp() override {
        Haptics::resetCount();
        // SDL's browser joystick driver reads the page's gamepads, which node has none of.
        if (test::underNode()) GTEST_SKIP() << "no gamepads without a page";
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        // Controllers are closed before their devices are detached and before the joystick
        // subsystem is shut down.
        Haptics::stopControllers();
        // Counts down because detaching a device moves the later ones to lower indices; counting
        // up would skip some.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        Haptics::resetCount();
    }
};

TEST_F(HapticsControllers, ConnectedAndHotPluggedControllersRumbleAndAreCounted) {
    VirtualPad first, second;
    ASSERT_TRUE(first.attach()) << SDL_GetError();
    ASSERT_TRUE(Haptics::startControllers());
    EXPECT_EQ(Haptics::controllerCount(), 1);
    // startControllers has already opened this pad, so the late event must not open it a second
    // time.
    Haptics::controllerAdded(first.deviceIndex);  // SDL's own added event for it
    EXPECT_EQ(Haptics::controllerCount(), 1) << "opened once";

    Haptics::heavyImpact();
    EXPECT_EQ(first.rumbles, 1);
    EXPECT_GT(first.low, 0);
    EXPECT_GT(first.high, 0);

    ASSERT_TRUE(second.attach()) << SDL_GetError();  // plugged in while playing
    Haptics::controllerAdded(second.deviceIndex);
    // Without this pause the first pad's earlier pulse could still be running, and SDL would
    // extend it without calling onRumble again.
    settle();
    Haptics::heavyImpact();
    EXPECT_EQ(first.rumbles, 2);
    EXPECT_EQ(second.rumbles, 1);

    Haptics::controllerRemoved(first.instance);  // pulled out
    settle();
    Haptics::heavyImpact();
    // The removed pad stays at 2 while the one still connected goes from 1 to 2.
    EXPECT_EQ(first.rumbles, 2);
    EXPECT_EQ(second.rumbles, 2);
    EXPECT_EQ(Haptics::pulseCount(), 3) << "every pulse counted";
}

TEST_F(HapticsControllers, NothingRumblesBeforeStartOrAfterStop) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attach()) << SDL_GetError();
    Haptics::controllerAdded(pad.deviceIndex);  // not started: ignored
    Haptics::heavyImpact();
    EXPECT_EQ(pad.rumbles, 0);
    ASSERT_TRUE(Haptics::startControllers());
    Haptics::stopControllers();
    Haptics::heavyImpact();
    EXPECT_EQ(pad.rumbles, 0);
    // Both impacts count although neither reached a pad: one came before the start, the other
    // after the stop.
    EXPECT_EQ(Haptics::pulseCount(), 2);
}

}  // namespace
