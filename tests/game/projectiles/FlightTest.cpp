/*
 * Checks the flight of arrows and magic balls on bare objects that carry only the projectile
 * component, so templates play no part. On its first frame a projectile takes the player's
 * position as its target and keeps it, then follows an arc down to that height. Landing ends an
 * arrow's attack and starts its two-second removal, while a ball is replaced at once by a pool.
 * Tests hold projectiles through plat::Ref, which turns false when the object is gone.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "platform/time/Time.h"
#include "projectiles/Arrow.h"
#include "projectiles/MagicBall.h"

namespace {

struct ProjectileFlight : test::Arena, testing::Test {
    // The arrow has not aimed yet when this returns. Place the player first and then run a frame,
    // because the target is taken there.
    Arrow* arrowAt(glm::vec3 p) {
        plat::SceneObject* o = world.createObject("Arrow");
        o->transform().setPosition(p);
        return o->addComponent<Arrow>();
    }
    // A plain named object with no behaviour of its own, so a pool made from it stays where it was
    // put and can be counted by name.
    plat::SceneObject* poolTemplate() {
        plat::SceneObject* t = world.createTemplateObject("PoolTemplate");
        return t;
    }
    MagicBall* ballAt(glm::vec3 p) {
        plat::SceneObject* o = world.createObject("Ball");
        o->transform().setPosition(p);
        auto* b = o->addComponent<MagicBall>();
        // Set before the first frame, because a ball that starts at or below its target's height
        // already needs the pool in that frame.
        b->poi = poolTemplate();
        return b;
    }
    int poolsAtRoot() const {
        int n = 0;
        // The comparison adds 1 or 0. The template itself must not be among the roots, since the
        // tests expect exactly 1 after one landing.
        for (plat::SceneObject* r : world.roots()) n += r->name == "PoolTemplate";
        return n;
    }
};

TEST_F(ProjectileFlight, ArrowAimsOnceAtWherePlayerStoodAndComesDownThere) {
    playerObject().transform().setPosition({6, 0, 8});
    plat::Ref<Arrow> a = arrowAt({0, 1.5f, 0});
    frame();
    EXPECT_TRUE(a->attack);
    EXPECT_EQ(a->dest, glm::vec3(6, 0, 8));
    playerObject().transform().setPosition({-20, 0, -20});  // moving away changes nothing
    float peak = 0;
    int frames = 0;
    // Runs until the arrow is no longer above its target; 600 frames is the limit if it never
    // comes down.
    while (a->position.y > a->dest.y && frames < 600) {
        frame();
        peak = std::max(peak, a->position.y);
        ++frames;
        // The arrow works on its own position field, and the transform has to match it after each
        // step.
        EXPECT_EQ(a->transform().position(), a->position);
    }
    EXPECT_EQ(a->dest, glm::vec3(6, 0, 8));
    // Measured on the ground plane from x and z, since the last step may end a little below the
    // target's height.
    EXPECT_NEAR(glm::distance(glm::vec2(a->position.x, a->position.z), glm::vec2(6, 8)), 0, 0.2f);
    EXPECT_NEAR(peak, 5, 0.1f) << "apex hight 5 over the target";
    frame();  // the landing frame
    EXPECT_FALSE(a->attack);
}

TEST_F(ProjectileFlight, ArrowFacesAlongItsFlightWhileRising) {
    playerObject().transform().setPosition({10, 0, 0});
    plat::Ref<Arrow> a = arrowAt({0, 1, 0});
    frame();
    frame();
    // Read after a second frame, so the arrow has moved on from the one in which it aimed.
    const glm::vec3 f = a->transform().forward();
    EXPECT_GT(f.x, 0.5f) << "toward the target";
}

TEST_F(ProjectileFlight, LandedArrowStaysPutAndGoesTwoSecondsAfterItFirstCameDown) {
    // Launched at the target's height: it has come down on its first frame.
    plat::Ref<Arrow> a = arrowAt({3, 0, 3});
    frame();
    EXPECT_FALSE(a->attack);
    EXPECT_EQ(a->transform().position(), glm::vec3(3, 0, 3));
    // Together with the next wait this reads the arrow at about 1.95 and 2.05 s, on both sides of
    // its removal.
    seconds(1.95f);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->transform().position(), glm::vec3(3, 0, 3));
    seconds(0.1f);
    EXPECT_FALSE(a) << "removed by the first Bom, not pushed back by the later ones";
}

TEST_F(ProjectileFlight, ArrowStandsStillWhileGameTimeIsStopped) {
    playerObject().transform().setPosition({10, 0, 0});
    plat::Ref<Arrow> a = arrowAt({0, 1, 0});
    frame();
    frame();
    const glm::vec3 p = a->position, v = a->velocity;
    plat::Time::setTimeScale(0);
    for (int i = 0; i < 30; ++i) frame();
    // The time scale is set through a static call, so it is put back before the checks.
    plat::Time::setTimeScale(1);
    EXPECT_EQ(a->position, p);
    EXPECT_EQ(a->velocity, v);
}

TEST_F(ProjectileFlight, StuckArrowFollowsTheBodyAndIsHarmlessUntilRemoved) {
    playerObject().transform().setPosition({10, 0, 0});
    plat::SceneObject* body = world.createObject("Body", &playerObject().transform());
    body->transform().setLocalPosition({0, 1, 0});
    plat::Ref<Arrow> a = arrowAt({0, 1, 0});
    frame();
    frame();
    // Called directly, without a contact, to look at the sticking by itself.
    a->AddToTargetBody(&body->transform());
    EXPECT_TRUE(a->isHit());
    EXPECT_FALSE(a->attack);
    EXPECT_EQ(a->transform().parent(), &body->transform());
    seconds(0.25f);
    EXPECT_NEAR(glm::length(a->transform().localPosition()), 0, 1e-5f)
        << "slid into the body's origin in 0.2 s";
    // Moves only the player. The body is 1 above it, so an arrow that sits at the body's origin
    // must now be at (0, 1, 0).
    playerObject().transform().setPosition({0, 0, 0});
    frame();
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(0, 1, 0)), 0, 1e-5f)
        << "no flight once stuck: it moves with the body";
    // About 1.87 s since it stuck; the next wait brings that to 2.07 s, past the removal.
    seconds(1.6f);
    EXPECT_TRUE(a);
    seconds(0.2f);
    EXPECT_FALSE(a);
}

TEST_F(ProjectileFlight, MagicBallLeavesOnePoolWhereItComesDownAndIsGone) {
    playerObject().transform().setPosition({4, 0, 0});
    plat::Ref<MagicBall> b = ballAt({0, 2, 0});
    frame();
    EXPECT_TRUE(b->attack);
    int frames = 0;
    while (b && frames++ < 600) frame();
    ASSERT_FALSE(b);
    ASSERT_EQ(poolsAtRoot(), 1);
    for (plat::SceneObject* r : world.roots()) {
        if (r->name != "PoolTemplate") continue;
        EXPECT_NEAR(r->transform().position().x, 4, 0.2f);
        // The pool takes the ball's last position, which may lie slightly under the target's
        // height; it is not lifted onto it.
        EXPECT_LE(r->transform().position().y, 0);
    }
}

TEST_F(ProjectileFlight, MagicBallLaunchedAtTheTargetHeightTurnsIntoAPoolAtOnce) {
    // The player stands at height 1 and the ball starts at 0.5, already below its target. There is
    // no arc to fly, and the pool must appear exactly at the launch point.
    playerObject().transform().setPosition({5, 1, 5});
    plat::Ref<MagicBall> b = ballAt({0, 0.5f, 0});
    frame();
    EXPECT_FALSE(b);
    ASSERT_EQ(poolsAtRoot(), 1);
    for (plat::SceneObject* r : world.roots())
        if (r->name == "PoolTemplate") EXPECT_EQ(r->transform().position(), glm::vec3(0, 0.5f, 0));
}

}  // namespace
