/*
 * Checks the launch velocity and the single position step of a ballistic curve, first alone
 * against hand-worked numbers, then by integrating a whole flight. The height argument counts from
 * the target and fixes the vertical speed; the horizontal speed is the distance over the time
 * spent rising and falling. The last tests require both projectile classes to give the same curve,
 * called directly or by name through their type information.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "projectiles/Arrow.h"
#include "projectiles/MagicBall.h"
#include "projectiles/Parabola.h"
#include "platform/core/TypeInfo.h"
#include "platform/world/World.h"

namespace {

TEST(Parabola, WorkedExampleFromAPointAboveTheTarget) {
    // The apex lies 5 over the target, so 4 over the launch point: vy = sqrt(2 * 9.8 * 4) = 8.854.
    // Rising takes 0.903 s and falling 5 takes 1.010 s, so x covers 10 in 1.914 s, at 5.226.
    const glm::vec3 v = Parabola::InitVelocity({0, 1, 0}, {10, 0, 0}, -9.8f, 5, 0);
    EXPECT_NEAR(v.x, 5.226f, 1e-3f);
    EXPECT_NEAR(v.y, std::sqrt(78.4f), 1e-4f);  // 8.854
    EXPECT_FLOAT_EQ(v.z, 0);
}

struct FlatCase {
    glm::vec3 from, to;
    float expectVy;
};

class NoHorizontalSpeed : public testing::TestWithParam<FlatCase> {};

TEST_P(NoHorizontalSpeed, TargetStraightAboveOrBelowRisesAndFallsInPlace) {
    const auto c = GetParam();
    // Without horizontal distance there is no direction to normalise, and 0 / 0 would give NaN. x
    // and z must be exactly zero while vy still carries the rise.
    const glm::vec3 v = Parabola::InitVelocity(c.from, c.to, -9.8f, 5, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.z, 0);
    EXPECT_NEAR(v.y, c.expectVy, 1e-4f);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoHorizontalSpeed, testing::Values(
    FlatCase{{2, 4, 3}, {2, 0, 3}, std::sqrt(2 * 9.8f * 1)},   // below: apex 5 over it, 1 up
    FlatCase{{2, 0, 3}, {2, 3, 3}, std::sqrt(2 * 9.8f * 8)},   // above: apex at 8
    FlatCase{{2, 0, 3}, {2.000001f, 0, 3}, std::sqrt(2 * 9.8f * 5)}));  // inside the epsilon

TEST(Parabola, ApexNeverBelowTheLaunchPoint) {
    // Target 10 below, apex only 5 over it: the body starts at its apex, no upward speed.
    const glm::vec3 v = Parabola::InitVelocity({0, 10, 0}, {0, 0, 4}, -9.8f, 5, 0);
    EXPECT_FLOAT_EQ(v.y, 0);
    // With no rise the flight is only the fall of 10, 1.4286 s, so z needs 4 / 1.4286 = 2.8.
    const float fall = std::sqrt(2 * 10 / 9.8f);
    EXPECT_NEAR(v.z, 4 / fall, 1e-4f);
}

TEST(Parabola, RangeOffsetLengthensTheReachAlongTheSameDirection) {
    const glm::vec3 a = Parabola::InitVelocity({0, 0, 0}, {3, 0, 4}, -9.8f, 2, 0);
    const glm::vec3 b = Parabola::InitVelocity({0, 0, 0}, {3, 0, 4}, -9.8f, 2, 5);
    // The target is 5 away (3-4-5), so an offset of 5 doubles the reach to 10. The heights, and so
    // the flight time, stay the same, which doubles the speed.
    EXPECT_NEAR(glm::length(glm::vec2(b.x, b.z)) / glm::length(glm::vec2(a.x, a.z)), 2, 1e-5f);
    EXPECT_NEAR(b.x / b.z, 0.75f, 1e-5f);
}

TEST(Parabola, NextPositionAddsGravityOnceForTheStep) {
    const glm::vec3 p = Parabola::NextPosition({1, 2, 3}, {4, 5, 6}, -10, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 3);
    // Gravity takes 10 * 0.5 = 5 off vy before the move, so y stays at 2.
    EXPECT_FLOAT_EQ(p.y, 2 + (5 - 5) * 0.5f);
    EXPECT_FLOAT_EQ(p.z, 6);
}

TEST(Parabola, SteppingTheCurveComesDownAtTheTarget) {
    // Integrated as the projectiles do it: the explicit step lands near the target point.
    const glm::vec3 from{0, 1, 0}, to{10, 0, 0};
    glm::vec3 p = from;
    glm::vec3 v = Parabola::InitVelocity(from, to, -9.8f, 5, 0);
    const float dt = 1.f / 600;
    float peak = p.y;
    while (p.y > to.y) {
        p = Parabola::NextPosition(p, v, -9.8f, dt);
        // NextPosition applies this step's gravity itself, so the stored speed is advanced only
        // afterwards; advancing it first would count gravity one step ahead.
        v.y += -9.8f * dt;
        peak = std::max(peak, p.y);
    }
    EXPECT_NEAR(p.x, 10, 0.1f);
    EXPECT_NEAR(peak, 5, 0.05f);
}

TEST(Parabola, BothProjectilesUseTheSameCurve) {
    const glm::vec3 a = Arrow::GetParabolaInitVelocity({1, 2, 3}, {-4, 0, 7}, -9.8f, 5, 1);
    const glm::vec3 b = MagicBall::GetParabolaInitVelocity({1, 2, 3}, {-4, 0, 7}, -9.8f, 5, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Arrow::GetParabolaNextPosition({1, 2, 3}, a, -9.8f, 0.1f),
              MagicBall::GetParabolaNextPosition({1, 2, 3}, a, -9.8f, 0.1f));
}

}  // namespace

namespace {

// The projectiles' static flight maths is callable by name (scenario `call`, tools), through
// the registry's static methods, and gives what a direct call gives.
TEST(Parabola, StaticMethodsAreCalledByNameOnEitherProjectile) {
    plat::World world;
    plat::SceneObject* o = world.createObject("Shot");
    for (plat::Component* c : {static_cast<plat::Component*>(o->addComponent<Arrow>()),
                               static_cast<plat::Component*>(o->addComponent<MagicBall>())}) {
        const plat::MethodInfo* m = c->typeInfo()->method("GetParabolaInitVelocity");
        ASSERT_NE(m, nullptr) << c->typeInfo()->name();
        const plat::Value args[] = {glm::vec3(0, 1, 0), glm::vec3(10, 0, 0), -9.8f, 5.f, 0.f};
        plat::Value result;
        ASSERT_TRUE(m->call(static_cast<plat::Object*>(c), args, result));
        EXPECT_EQ(result.as<glm::vec3>(), Parabola::InitVelocity({0, 1, 0}, {10, 0, 0}, -9.8f, 5, 0));
        // One argument where the method takes five: the call must report false.
        const plat::Value tooFew[] = {glm::vec3(0)};
        EXPECT_FALSE(m->call(static_cast<plat::Object*>(c), tooFew, result));
    }
}

}  // namespace
