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

// Systems keep the version they last saw and the world matrix they last read: a move of
// any parent must show in both, however many moves were made in between without a read,
// and whatever was read at which level in between.
TEST_F(Transforms, EveryMoveAboveShowsInVersionAndMatrixBelow) {
    auto* root = world.createObject("Root");
    auto* mid = world.createObject("Mid", &root->transform());
    auto* leaf = world.createObject("Leaf", &mid->transform());
    auto* other = world.createObject("Other", &root->transform());
    leaf->transform().setLocalPosition({0, 0, 1});
    expectNear(leaf->transform().position(), {0, 0, 1});

    uint64_t seen = leaf->transform().version();
    root->transform().setPosition({1, 0, 0});
    root->transform().setPosition({2, 0, 0});  // nothing read between
    EXPECT_NE(leaf->transform().version(), seen);
    seen = leaf->transform().version();
    mid->transform().setLocalPosition({0, 1, 0});  // a waiting node moved again
    EXPECT_NE(leaf->transform().version(), seen);
    expectNear(leaf->transform().position(), {2, 1, 1});

    // Only the top read in between: the waiting levels below still see the next move.
    expectNear(root->transform().position(), {2, 0, 0});
    seen = leaf->transform().version();
    const uint64_t otherSeen = other->transform().version();
    root->transform().setPosition({3, 0, 0});
    EXPECT_NE(leaf->transform().version(), seen);
    expectNear(leaf->transform().position(), {3, 1, 1});
    EXPECT_NE(other->transform().version(), otherSeen);

    // Only a middle level read in between: its matrix is new, the leaf's still is not.
    root->transform().setPosition({4, 0, 0});
    expectNear(mid->transform().position(), {4, 1, 0});
    expectNear(leaf->transform().position(), {4, 1, 1});
    mid->transform().setLocalPosition({0, 2, 0});
    expectNear(mid->transform().position(), {4, 2, 0});
    expectNear(root->transform().position(), {4, 0, 0});
    expectNear(leaf->transform().position(), {4, 2, 1});

    // A move below leaves what is above and beside alone.
    const uint64_t rootSeen = root->transform().version();
    const uint64_t besideSeen = other->transform().version();
    leaf->transform().setLocalPosition({0, 0, 2});
    EXPECT_EQ(root->transform().version(), rootSeen);
    EXPECT_EQ(other->transform().version(), besideSeen);

    // Moving under another parent counts as a move, even to a parent that never moved.
    seen = leaf->transform().version();
    auto* still = world.createObject("Still");
    leaf->transform().setParent(&still->transform(), false);
    EXPECT_NE(leaf->transform().version(), seen);
    expectNear(leaf->transform().position(), {0, 0, 2});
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
