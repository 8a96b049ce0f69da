#include <gtest/gtest.h>

#include "platform/services/Haptics.h"

namespace {

using plat::Haptics;

class HapticsTest : public testing::Test {
protected:
    void SetUp() override { Haptics::resetCount(); }
    void TearDown() override {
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
    EXPECT_EQ(played, 2);
    EXPECT_EQ(Haptics::pulseCount(), 3);
}

}  // namespace
