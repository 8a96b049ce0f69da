/*
 * Drives a button's endless scale pulse frame by frame and reads the scale back from its
 * transform. The fixture builds the button, and the tests check the size and period of the pulse,
 * then that switching off the object or only the component holds the scale until it is switched on
 * again.
 */
#include <gtest/gtest.h>

#include "platform/world/World.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"
#include "ui/BtnEffect.h"

namespace {

constexpr float kDt = 1.f / 60;

struct Pulse : testing::Test {
    plat::World world;
    plat::SceneObject* button = nullptr;
    BtnEffect* effect = nullptr;

    void make(glm::vec3 scale, float i = 0.2f) {
        button = world.createObject("Button");
        button->addComponent<plat::UiRect>();
        button->transform().setLocalScale(scale);
        effect = button->addComponent<BtnEffect>();
        // Setting this after addComponent still counts, because the pulse is not made until the
        // first frame.
        effect->i = i;
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 36 does not lose
        // one.
        for (int n = static_cast<int>(s / kDt + 0.5f); n > 0; --n) world.frame(kDt);
    }
    float sx() const { return button->transform().localScale().x; }
};

TEST_F(Pulse, GrowsByIOnEveryAxisInOneSecondAndBackInTheNext) {
    make({2, 1, 1}, 0.5f);
    seconds(1);  // made on the first frame, advancing from that frame's tween phase
    // The growth is added, not multiplied: x goes from 2 to 2.5, where a factor of 1.5 would give
    // 3.
    EXPECT_NEAR(sx(), 2.5f, 1e-3f);
    EXPECT_NEAR(button->transform().localScale().y, 1.5f, 1e-3f);
    EXPECT_NEAR(button->transform().localScale().z, 1.5f, 1e-3f);
    seconds(1);
    EXPECT_NEAR(sx(), 2.f, 1e-3f) << "yo-yo: back to the start";
    seconds(1);
    EXPECT_NEAR(sx(), 2.5f, 1e-3f) << "and on, endlessly";
}

TEST_F(Pulse, DisablingPausesAndEnablingResumesWhereItStopped) {
    make({1, 1, 1});
    seconds(0.5f);
    button->setActive(false);
    const float stopped = sx();
    EXPECT_GT(stopped, 1.f);
    EXPECT_LT(stopped, 1.2f);
    seconds(2);
    EXPECT_EQ(sx(), stopped);
    button->setActive(true);
    EXPECT_EQ(sx(), stopped) << "no restart from the original scale";
    world.frame(kDt);
    EXPECT_GT(sx(), stopped);
    // 30 frames before the pause, 1 after it and these 36 make 67, just past the peak at 60, hence
    // the wider tolerance.
    seconds(0.6f);
    EXPECT_NEAR(sx(), 1.2f, 0.03f) << "the peak comes after the remaining time, not a full second";
}

TEST_F(Pulse, ADisabledComponentPausesTooAndNothingRunsBeforeTheFirstFrame) {
    make({1, 1, 1});
    effect->setEnabled(false);
    effect->setEnabled(true);  // no pulse yet: nothing to play
    seconds(0.5f);
    effect->setEnabled(false);
    const float stopped = sx();
    seconds(1);
    EXPECT_EQ(sx(), stopped);
}

}  // namespace
