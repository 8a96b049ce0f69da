/*
 * Checks two camera components in worlds run frame by frame: one is pinned at a fixed offset from
 * the registered player, the other eases towards a target at one of three times in the frame. The
 * fixtures build the scene in code; the tests move the hero or the target, run world.frame and
 * compare the camera's transform with numbers worked out by hand. Tests that stop game time set
 * the scale back to 1 before they end.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera/CameraController.h"
#include "camera/CameraFollowDriver.h"
#include "core/GameManager.h"
#include "platform/world/Api.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

constexpr float kDt = 1.f / 60;

struct CameraFixture : testing::Test {
    plat::World world;
    plat::SceneObject* hero = nullptr;

    // A game manager with a registered player at `at`.
    void player(glm::vec3 at) {
        // The manager has to exist first, since the last line reaches it through Instance().
        // Registering the hero directly means no frame has to pass before the camera can find it.
        world.createObject("GameManager")->addComponent<GameManager>();
        hero = world.createObject("Player");
        hero->transform().setPosition(at);
        GameManager::Instance()->RisPlayer(hero->addComponent<JoyStickDemoCharacterController>());
    }
};

void expectNear(glm::vec3 got, glm::vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

using CameraControllerTest = CameraFixture;

TEST_F(CameraControllerTest, PinsAtFixedOffsetAndTiltEveryFrameWithoutEasing) {
    player({3, 0, 4});
    auto* cam = world.createObject("Camera");
    cam->addComponent<CameraController>();
    world.frame(kDt);
    // The offset is (-0.2, 13.5, -16.4): from a hero at (3, 0, 4) that gives 2.8, 13.5 and -12.4.
    expectNear(cam->transform().position(), {2.8f, 13.5f, -12.4f});
    expectNear(cam->transform().localAnglesDeg(), {35, 0, 0}, 1e-3f);
    // A jump of 13 units sideways in one frame; an eased camera would fall short of the exact
    // offset checked below.
    hero->transform().setPosition({-10, 2, 7});
    world.frame(kDt);
    expectNear(cam->transform().position(), {-10.2f, 15.5f, -9.4f});
}

TEST_F(CameraControllerTest, StillFollowsWhileTimeIsStopped) {
    player({0, 0, 0});
    auto* cam = world.createObject("Camera");
    cam->addComponent<CameraController>();
    plat::Time::setTimeScale(0);
    hero->transform().setPosition({5, 0, 5});
    world.frame(kDt);
    expectNear(cam->transform().position(), {4.8f, 13.5f, -11.4f});
    plat::Time::setTimeScale(1);
}

TEST_F(CameraControllerTest, WithoutAPlayerTheCameraHoldsStill) {
    auto* cam = world.createObject("Camera");
    cam->transform().setPosition({1, 2, 3});
    cam->addComponent<CameraController>();
    world.frame(kDt);
    expectNear(cam->transform().position(), {1, 2, 3});
}

struct FollowFixture : CameraFixture {
    plat::SceneObject* target = nullptr;
    plat::SceneObject* cam = nullptr;
    CameraFollowDriver* driver = nullptr;

    void build(CameraFollowMode mode, float speed = 5) {
        target = world.createObject("Target");
        // The camera starts at x = 0, so the gap is 12 and one twelfth of it is exactly 1.
        target->transform().setPosition({12, 0, 0});
        cam = world.createObject("Camera");
        // Fields are set before the component is created, as scene data would.
        cam->setActive(false);
        driver = cam->addComponent<CameraFollowDriver>();
        driver->followMode = mode;
        driver->followTarget = &target->transform();
        driver->followSpeed = speed;
        // Activation runs the creation work with mode, target and speed already in place. That
        // work also fills in cameraTrans, which the first test reads without running a frame.
        cam->setActive(true);
    }
    float camX() const { return cam->transform().position().x; }
};

using CameraFollowDriverTest = FollowFixture;

TEST_F(CameraFollowDriverTest, MovesItsOwnTransformWhenNoneIsSet) {
    build(CameraFollowMode::EveryFrame);
    EXPECT_EQ(driver->cameraTrans.get(), &cam->transform());
}

TEST_F(CameraFollowDriverTest, EachFrameClosesOneTwelfthOfTheGapAtSpeedFiveAndSixtyHz) {
    build(CameraFollowMode::EveryFrame);
    // With no offset the goal is the target itself, at x = 12. The second frame closes a twelfth
    // of the 11 left, not of the first 12.
    driver->followOffset = {0, 0, 0};
    world.frame(kDt);
    EXPECT_NEAR(camX(), 1.f, 1e-4f);  // 12 × 1/12
    world.frame(kDt);
    EXPECT_NEAR(camX(), 1.f + 11.f / 12.f, 1e-4f);
    EXPECT_EQ(cam->transform().rotation(), glm::quat(1, 0, 0, 0)) << "never turns the camera";
}

TEST_F(CameraFollowDriverTest, JumpsOntoTheGoalOnceRateTimesFrameReachesOne) {
    // 100 / 60 is about 1.67. Unlimited, that factor would carry the camera past the target to x =
    // 20; it has to stop at 12.
    build(CameraFollowMode::EveryFrame, 100);
    driver->followOffset = {0, 3, -2};
    world.frame(kDt);
    expectNear(cam->transform().position(), {12, 3, -2});
}

TEST_F(CameraFollowDriverTest, PhysicsModeEasesOncePerStepWithTheStepLength) {
    build(CameraFollowMode::EveryPhysicsStep);
    // 0.05 s of game time holds two 0.02 s steps: two easings of 5 × 0.02 = 0.1 each.
    world.frame(0.05f);
    // The first step leaves 10.8 of the gap and the second 9.72, so x is 2.28. A single easing
    // over the whole 0.05 s would give 3 instead.
    EXPECT_NEAR(camX(), 12.f - 12.f * 0.9f * 0.9f, 1e-4f);
}

TEST_F(CameraFollowDriverTest, AfterFrameModeSeesTheTargetWhereFrameWorkLeftIt) {
    struct Mover : plat::Behaviour {
        plat::Ref<plat::SceneObject> what;
        void onFrame() override { what->transform().setPosition({24, 0, 0}); }
        static void reflect(plat::Reflector<Mover>&) {}
    };
    build(CameraFollowMode::AfterFrameWork, 60);  // 60 × 1/60 = 1: lands on the goal
    // The mover is created after the driver, so its per-frame work runs after the driver's
    // would; only the after-frame timing sees the target's new place in the same frame.
    world.createObject("Mover")->addComponent<Mover>()->what = target;
    world.frame(kDt);
    // A camera that moved before the mover did would have landed on the old place, 12.
    EXPECT_NEAR(camX(), 24.f, 1e-4f);
}

TEST_F(CameraFollowDriverTest, ExactlyOneTimingMovesTheCamera) {
    // With every timing wanting to land on the goal in one go, a second move in the same
    // frame would be invisible; so compare with a frame that must ease only once.
    build(CameraFollowMode::EveryFrame, 2.5f);  // t = 2.5 / 60 per move
    world.frame(kDt);
    // One move gives 0.5; a second in the same frame would bring it to about 0.98, well outside
    // the tolerance.
    EXPECT_NEAR(camX(), 12.f * 2.5f / 60.f, 1e-4f);
}

struct FollowWhilePaused : FollowFixture, testing::WithParamInterface<CameraFollowMode> {};

TEST_P(FollowWhilePaused, StandsStillInEveryTiming) {
    build(GetParam());
    plat::Time::setTimeScale(0);
    world.frame(kDt);
    EXPECT_EQ(camX(), 0);
    plat::Time::setTimeScale(1);
    // A frame of 1/60 s is shorter than the 0.02 s physics step and might hold none, leaving the
    // physics mode still. This length gives each mode a chance to move.
    world.frame(0.02f);  // one whole physics step
    EXPECT_GT(camX(), 0) << "and moves again once time runs";
}

INSTANTIATE_TEST_SUITE_P(Modes, FollowWhilePaused,
                         testing::Values(CameraFollowMode::EveryFrame, CameraFollowMode::EveryPhysicsStep,
                                         CameraFollowMode::AfterFrameWork));

TEST_F(CameraFollowDriverTest, GetFollowOffsetRecordsTheCurrentOffset) {
    build(CameraFollowMode::EveryFrame);
    cam->transform().setPosition({10, 5, -3});
    driver->GetFollowOffset();
    // Camera minus target: (10, 5, -3) less (12, 0, 0).
    expectNear(driver->followOffset, {-2, 5, -3});
}

TEST_F(CameraFollowDriverTest, ALostTargetHoldsTheCameraStill) {
    build(CameraFollowMode::EveryFrame);
    world.destroy(target);
    world.frame(kDt);
    // Placed by hand after a frame has passed with the target gone. A driver still easing towards
    // the target's last place would pull the camera off this point in the next frame.
    cam->transform().setPosition({1, 1, 1});
    world.frame(kDt);
    expectNear(cam->transform().position(), {1, 1, 1});
}

}  // namespace
