/*
 * Checks the world bounds that colliders report against boxes worked out by hand and against ray
 * hits on the simulated shape. Each case turns and scales an object, lets its own callback attach
 * the collider, and compares the bounds before any physics step. After one step, rays along two
 * axes must hit the shape at the faces of those bounds, and closestPointOnBounds is tried from
 * inside and from above.
 */
#include <cmath>
#include <functional>

#include "platform/physics/PhysicsFixture.h"

using plat::SceneObject;

namespace {

// World bounds of turned, scaled and offset shapes, checked by hand and against the Bullet
// shape itself: rays from far out along +x and +y through the centre must meet the shape at
// the faces of its bounds.
struct BoundsCase {
    const char* name;
    // Adds the collider to an object whose rotation and scale are already set, and returns it so
    // the test can ask for its bounds.
    std::function<plat::Collider*(test::PhysicsWorld&, SceneObject*)> make;
    glm::vec3 eulerDegrees, scale;
    glm::vec3 min, max;  // with the object at the origin
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const BoundsCase& c) { return os << c.name; }

class ColliderBounds : public test::PhysicsWorld, public testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBounds, HoldTheShapeExactly) {
    const BoundsCase& c = GetParam();
    // Away from the origin, so bounds left in local space would fail; the table's values are
    // shifted by this much.
    const glm::vec3 at{10, 5, -3};
    SceneObject* o = object("Shape", at);
    o->transform().setEulerAngles(c.eulerDegrees);
    o->transform().setLocalScale(c.scale);
    plat::Collider* collider = c.make(*this, o);
    const auto b = collider->bounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min[axis], at[axis] + c.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], at[axis] + c.max[axis], 1e-4f) << "axis " << axis;
    }
    // The rays query the physics world, so it is stepped once with the new shape before they are
    // cast.
    step();
    const glm::vec3 mid = b.center();
    // Starts 50 units from the centre, well outside every shape here, and runs 100, enough to
    // reach it. The first hit is the shape's near side.
    auto fromRight = plat::Physics::raycast({mid.x + 50, mid.y, mid.z}, {-1, 0, 0}, 100, plat::Layers::kAll);
    auto fromBelow = plat::Physics::raycast({mid.x, mid.y - 50, mid.z}, {0, 1, 0}, 100, plat::Layers::kAll);
    ASSERT_TRUE(fromRight && fromBelow);
    EXPECT_NEAR(fromRight->point.x, b.max.x, 0.01f);
    EXPECT_NEAR(fromBelow->point.y, b.min.y, 0.01f);
    EXPECT_EQ(collider->closestPointOnBounds(mid), mid) << "inside: itself";
    // From 100 units above, only y is clamped, to the top face; x and z stay as they were.
    EXPECT_EQ(collider->closestPointOnBounds(mid + glm::vec3(0, 100, 0)), glm::vec3(mid.x, b.max.y, mid.z));
}

INSTANTIATE_TEST_SUITE_P(Cases, ColliderBounds, testing::Values(
    BoundsCase{"BoxTurnedAQuarter", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.box(o, {2, 1, 1}); },
               {0, 90, 0}, {1, 1, 1}, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}},
    BoundsCase{"BoxTurnedAnEighth", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.box(o, {1, 1, 1}); },
               {0, 45, 0}, {1, 1, 1}, {-std::sqrt(0.5f), -0.5f, -std::sqrt(0.5f)}, {std::sqrt(0.5f), 0.5f, std::sqrt(0.5f)}},
    BoundsCase{"ScaledBoxWithCentre", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* {
                   auto* c = w.box(o, {1, 1, 1});
                   // The offset is scaled with the box: 1 × 2 puts the centre at x = 2, and a half
                   // width of 1 gives 1 to 3.
                   c->center = {1, 0, 0};
                   return c;
               },
               {0, 0, 0}, {2, 1, 1}, {1, -0.5f, -0.5f}, {3, 0.5f, 0.5f}},
    BoundsCase{"SphereTakesTheLargestScale", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.sphere(o, 0.5f); },
               {0, 0, 0}, {1, 3, 1}, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
    BoundsCase{"CapsuleLaidOnItsSide", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.capsule(o, 0.5f, 3); },
               {0, 0, 90}, {1, 1, 1}, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
    BoundsCase{"CapsuleAlongZWithCentre", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* {
                   auto* c = w.capsule(o, 0.4f, 2);
                   // Axis 2 is z, so the height of 2 spans z = -1 to 1, and the radius of 0.4
                   // about y = 1 gives 0.6 to 1.4.
                   c->axis = 2;
                   c->center = {0, 1, 0};
                   return c;
               },
               {0, 0, 0}, {1, 1, 1}, {-0.4f, 0.6f, -1}, {0.4f, 1.4f, 1}},
    BoundsCase{"ShortCapsuleIsASphere", [](test::PhysicsWorld& w, SceneObject* o) -> plat::Collider* { return w.capsule(o, 0.5f, 0.4f); },
               {0, 0, 0}, {1, 1, 1}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}));

}  // namespace
