/*
 * Casts rays at colliders in known places and checks which one is named, and where and how it was
 * hit. The shared fixture lines up an enemy, a player and a trigger zone along +z, so masks,
 * lengths and the trigger flag decide which of the three answers. Other tests add objects of their
 * own to cover rotation, scale, compounds and changes made between steps. Many cast without
 * stepping first, as a new collider can be hit at once.
 */
#include "platform/physics/PhysicsFixture.h"

using plat::Layers;
using plat::Physics;
using plat::SceneObject;

namespace {

// Along +z from the origin: an enemy box at z = 3 (front face 2.5), the player's sphere at
// z = 6 (front 5.5) and a trigger zone at z = 9 (front 8).
struct Raycast : test::PhysicsWorld {
    SceneObject* enemy = nullptr;
    SceneObject* player = nullptr;
    SceneObject* zone = nullptr;

    // Each object gets its own layer, so a mask can pick any one of them. The bounds do not touch,
    // which keeps the order of hits along the ray plain.
    Raycast() {
        enemy = object("Enemy", {0, 0, 3}, nullptr, "Enemy");
        box(enemy);
        player = object("Player", {0, 0, 6}, nullptr, "Player");
        sphere(player, 0.5f);
        zone = object("Zone", {0, 0, 9}, nullptr, "Trigger");
        box(zone, {2, 2, 2}, true);
    }
};

struct MaskCase {
    const char* name;
    int mask;
    float length;
    const char* hit;  // object name, or "" for no hit
    float distance;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const MaskCase& c) { return os << c.name; }

class RaycastMask : public Raycast, public testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMask, FindsTheNearestColliderOnALayerOfTheMask) {
    const MaskCase& c = GetParam();
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, c.length, c.mask);
    if (!*c.hit) {
        // The message is only evaluated when the expectation fails, that is, when there is a hit
        // to read from.
        EXPECT_FALSE(hit) << "hit " << hit->collider->sceneObject().name;
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at z = 0 with a unit direction along z, so the distance and the z of the hit
    // point must agree.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f) << "the normal faces the ray";
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastMask, testing::Values(
    MaskCase{"EverythingHitsTheNearest", Layers::kAll, 100, "Enemy", 2.5f},
    MaskCase{"PlayerOnlyPassesThroughTheEnemy", Layers::mask("Player"), 100, "Player", 5.5f},
    MaskCase{"TwoLayers", Layers::mask("Player") | Layers::mask("Trigger"), 100, "Player", 5.5f},
    MaskCase{"TriggersAreHit", Layers::mask("Trigger"), 100, "Zone", 8},
    MaskCase{"NoLayerOfTheMaskOnTheRay", Layers::mask("Ground"), 100, "", 0},
    MaskCase{"EmptyMask", 0, 100, "", 0},
    MaskCase{"TooShort", Layers::mask("Player"), 5.4f, "", 0},
    MaskCase{"JustLongEnough", Layers::mask("Player"), 5.6f, "Player", 5.5f},
    MaskCase{"NonPositiveLength", Layers::kAll, 0, "", 0},
    MaskCase{"EndlessByDefault", Layers::mask("Trigger"), Physics::kInfinity, "Zone", 8}));

TEST_F(Raycast, CollisionMatrixDoesNotHideLayersFromRays) {
    // The matrix is about pairs of colliders; the ray's mask alone picks what it sees, both
    // for a layer cut off from every other and for the ray's usual layer.
    for (int l = 0; l < Layers::kCount; ++l) {
        // Cuts both layers off from every layer, themselves included, so a ray that consulted the
        // matrix under either layer would find nothing.
        Physics::setLayerCollision(Layers::fromName("Player"), l, false);
        Physics::setLayerCollision(Layers::fromName("Default"), l, false);
    }
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::mask("Player"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Player");
}

TEST_F(Raycast, TriggersCanBeSkipped) {
    plat::RaycastHit hit;
    // From z = 7 the sphere, which ends at 6.5, is behind the ray and only the zone at 8 is ahead.
    // The last argument therefore decides alone between a hit and none. This form returns a bool
    // and fills the hit passed to it.
    EXPECT_FALSE(Physics::raycast({0, 0, 7}, {0, 0, 1}, 100, Layers::kAll, hit, false));
    EXPECT_TRUE(Physics::raycast({0, 0, 7}, {0, 0, 1}, 100, Layers::kAll, hit, true));
    EXPECT_EQ(hit.collider->sceneObject().name, "Zone");
}

TEST_F(Raycast, DefaultMaskSkipsNoRays) {
    // The layer changes after the collider was added and no step follows, so rays must go by the
    // object's layer as it is now.
    enemy->layer = Layers::fromName("NoRays");
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Player");
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::kAll)->collider->sceneObject().name == "Enemy");
}

TEST_F(Raycast, DirectionNeedNotBeUnitLength) {
    // The length of 3 is in world units along the direction. Were it scaled by the direction's 40,
    // the ray would still hit, but a distance measured in multiples of the direction would read
    // 0.0625 instead of 2.5.
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 40}, 3, Layers::kAll);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 100, Layers::kAll)) << "a zero direction sees nothing";
}

TEST_F(Raycast, SeesCollidersComeAndGoAtOnceAndMovesFromTheNextStep) {
    step();
    enemy->component<plat::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1})->collider->sceneObject().name, "Player");
    enemy->component<plat::BoxCollider>()->setEnabled(true);
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1})->collider->sceneObject().name, "Enemy");
    // The wall's front face is at 0.3 - 0.1 = 0.2, ahead of the enemy's at 2.5, so each result
    // shows whether the wall is there.
    SceneObject* wall = object("Wall", {0, 0, 0.3f});
    box(wall, {4, 4, 0.2f});
    EXPECT_NEAR(Physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 0.2f, 1e-3f);
    wall->setActive(false);
    EXPECT_NEAR(Physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 2.5f, 1e-3f);
    step();
    // Unlike switching a collider on or off, a move waits for a step: the ray finds the old face
    // at 2.5 first, then the new one at 1 - 0.5 = 0.5.
    enemy->transform().setPosition({0, 0, 1});
    EXPECT_NEAR(Physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 2.5f, 1e-3f) << "as of the last step";
    step();
    EXPECT_NEAR(Physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 0.5f, 1e-3f);
}

TEST_F(Raycast, RemovedPieceOfACompoundDoesNotHideWhatIsBehindIt) {
    SceneObject* debris = object("Debris", {0, 0, 1});
    body(debris, false, false);
    SceneObject* piece = object("Piece", {0, 0, 1}, debris);
    box(piece, {0.5f, 0.5f, 0.5f});
    step();
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1})->collider->sceneObject().name, "Piece");
    // The piece is the only shape under the debris body, which itself stays active. The ray must
    // pass the emptied compound and go on to the enemy at z = 3.
    piece->setActive(false);
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Enemy");
}

TEST_F(Raycast, HitsOnSlantedAndRotatedShapesReportTheirSurface) {
    // A box turned 45 degrees about y: the ray along +x meets an edge-on face.
    SceneObject* slab = object("Slab", {0, 10, 0});
    box(slab, {2, 2, 2});
    slab->transform().setEulerAngles({0, 45, 0});
    // The turned box has its corner at x = -√2. At z = 0.5 the ray meets a slanted face at x = 0.5
    // - √2, about -0.91.
    auto hit = Physics::raycast({-5, 10, 0.5f}, {1, 0, 0}, 100, Layers::kAll);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Slab");
    EXPECT_NEAR(glm::length(hit->normal), 1, 1e-4f);
    // A face at 45 degrees splits its unit normal evenly between x and z, about 0.707 each; the
    // negative x points back at the ray.
    EXPECT_NEAR(std::abs(hit->normal.x), std::sqrt(0.5f), 1e-3f);
    EXPECT_LT(hit->normal.x, 0);
    // The hit point lies on the face: |x| + |z| = √2 in the slab's frame.
    EXPECT_NEAR(std::abs(hit->point.x) + std::abs(hit->point.z), std::sqrt(2.f), 1e-3f);
}

TEST_F(Raycast, ScaledAndOffsetCollidersAreWhereTheyAreDrawn) {
    SceneObject* post = object("Post", {0, 20, 0});
    auto* c = box(post, {1, 1, 1});
    c->center = {0, 0, 2};
    post->transform().setLocalScale({1, 1, 3});  // centre at z = 6, depth 3: front face 4.5
    auto hit = Physics::raycast({0, 20, 0}, {0, 0, 1}, 100, Layers::kAll);
    ASSERT_TRUE(hit);
    // The scale has to act on both the offset and the size: ignoring it altogether would give 1.5,
    // and scaling the offset alone would give 5.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(Raycast, ReportsTheChildColliderOfACompoundBody) {
    // Debris: a body with two solid child pieces; the ray must name the piece it met.
    SceneObject* debris = object("Debris", {10, 0, 0});
    body(debris, false, false);
    box(object("Near", {10, 0, -1}, debris), {0.5f, 0.5f, 0.5f});
    box(object("Far", {10, 0, 1}, debris), {0.5f, 0.5f, 0.5f});
    auto fromFront = Physics::raycast({10, 0, -5}, {0, 0, 1}, 100, Layers::kAll);
    auto fromBack = Physics::raycast({10, 0, 5}, {0, 0, -1}, 100, Layers::kAll);
    ASSERT_TRUE(fromFront && fromBack);
    EXPECT_EQ(fromFront->collider->sceneObject().name, "Near");
    EXPECT_EQ(fromBack->collider->sceneObject().name, "Far");
    // The child pieces have no body of their own, so they report the one on their parent.
    EXPECT_EQ(fromFront->collider->attachedRigidBody(), debris->component<plat::RigidBody>());
}

TEST_F(Raycast, StartingInsideAColliderDoesNotHitIt) {
    // An arrow's ray starting inside the player's sphere finds what lies beyond.
    auto hit = Physics::raycast({0, 0, 6}, {0, 0, 1}, 100, Layers::kAll);
    // The ray begins at the centre of the player's sphere. Neither its near nor its far side
    // counts, and the next thing ahead is the zone's face at z = 8.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name, "Zone");
}

}  // namespace
