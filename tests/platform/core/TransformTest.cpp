#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/world/World.h"

namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Transforms : testing::Test {
    plat::World world;
};

TEST_F(Transforms, ChildFollowsParentPositionRotationAndScale) {
    auto* p = world.createObject("P");
    auto* c = world.createObject("C", &p->transform());
    c->transform().setLocalPosition({0, 0, 1});
    p->transform().setPosition({5, 0, 0});
    p->transform().setLocalEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    expectNear(c->transform().position(), {7, 0, 0});  // forward +z turned to +x, doubled
    expectNear(c->transform().forward(), {1, 0, 0});
    expectNear(p->transform().inverseTransformPoint({7, 0, 0}), {0, 0, 1});
}

TEST_F(Transforms, SetParentKeepsWorldPlacementOnlyWhenAsked) {
    auto* p = world.createObject("P");
    p->transform().setPosition({10, 0, 0});
    auto* a = world.createObject("A");
    auto* b = world.createObject("B");
    a->transform().setPosition({1, 0, 0});
    b->transform().setPosition({1, 0, 0});
    a->transform().setParent(&p->transform(), true);
    b->transform().setParent(&p->transform(), false);
    expectNear(a->transform().position(), {1, 0, 0});
    expectNear(a->transform().localPosition(), {-9, 0, 0});
    expectNear(b->transform().position(), {11, 0, 0});
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(p->childCount(), 2);
}

struct EulerCase {
    glm::vec3 degrees;
    glm::vec3 forward;
};

class EulerAngles : public Transforms, public testing::WithParamInterface<EulerCase> {};

TEST_P(EulerAngles, RoundTripAndTurnForward) {
    auto* o = world.createObject("O");
    o->transform().setEulerAngles(GetParam().degrees);
    expectNear(o->transform().forward(), GetParam().forward);
    expectNear(o->transform().eulerAngles(), GetParam().degrees, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerAngles, testing::Values(
    EulerCase{{0, 0, 0}, {0, 0, 1}},
    EulerCase{{0, 90, 0}, {1, 0, 0}},      // yaw right
    EulerCase{{0, 270, 0}, {-1, 0, 0}},
    EulerCase{{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // pitch down
    EulerCase{{0, 0, 45}, {0, 0, 1}}));     // roll keeps forward

TEST_F(Transforms, LookAtPointsForwardAndIgnoresOwnPosition) {
    auto* o = world.createObject("O");
    o->transform().setPosition({1, 0, 1});
    o->transform().lookAt({1, 0, 5});
    expectNear(o->transform().forward(), {0, 0, 1});
    o->transform().lookAt({-3, 0, 1});
    expectNear(o->transform().forward(), {-1, 0, 0});
    expectNear(o->transform().up(), {0, 1, 0});
    o->transform().lookAt({1, 0, 1});  // no direction: unchanged
    expectNear(o->transform().forward(), {-1, 0, 0});
}

TEST_F(Transforms, DirectionsToAndFromLocalSpace) {
    auto* o = world.createObject("O");
    o->transform().setEulerAngles({0, 90, 0});
    expectNear(o->transform().transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(o->transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});
    o->transform().translate({0, 0, 2});  // own axes
    expectNear(o->transform().position(), {2, 0, 0});
    o->transform().translate({0, 0, 2}, true);  // world axes
    expectNear(o->transform().position(), {2, 0, 2});
}

}  // namespace
