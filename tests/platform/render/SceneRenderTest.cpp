#include "platform/render/RenderFixture.h"

#include "platform/fx/ParticleEffect.h"

namespace {

using plat::MeshType;
using test::Rgb;

const glm::vec4 kRed{1, 0, 0, 1};
const Rgb kClear{26, 51, 77};  // the fixture camera's clear colour (0.1, 0.2, 0.3)

class SceneRender : public test::RenderTest {};

struct PlaceCase {
    const char* why;
    glm::vec3 cameraPosition, cameraEuler, box;
};

class BoxPlacement : public test::RenderTest, public testing::WithParamInterface<PlaceCase> {};

// The box shows where the camera's own projection puts it, and nowhere else: its mirror
// image across the screen centre stays the clear colour (catches flipped axes/handedness).
TEST_P(BoxPlacement, RedBoxIsWhereTheCameraProjectsIt) {
    const PlaceCase c = GetParam();
    camera(c.cameraPosition, c.cameraEuler);
    light();
    shape(MeshType::Box, c.box, kRed);
    render();
    const glm::vec3 s = camera_->worldToScreenPoint(c.box);
    ASSERT_GT(s.z, 0) << "the box is in front of the camera";
    EXPECT_TRUE(test::isRed(pixel(int(s.x), int(s.y)))) << c.why << ": " << pixel(int(s.x), int(s.y));
    const int mx = W - 1 - int(s.x), my = H - 1 - int(s.y);
    if (std::abs(mx - s.x) > 20 || std::abs(my - s.y) > 20) {
        EXPECT_TRUE(test::same(pixel(mx, my), kClear)) << c.why << ": mirror point " << pixel(mx, my);
    }
    EXPECT_TRUE(test::same(pixel(0, 0), kClear)) << pixel(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxPlacement, testing::Values(
    PlaceCase{"straight ahead", {0, 0, -10}, {0, 0, 0}, {0, 0, 0}},
    PlaceCase{"right and up", {0, 0, -10}, {0, 0, 0}, {1.5f, 2.5f, 0}},
    PlaceCase{"left and down", {0, 0, -10}, {0, 0, 0}, {-1.5f, -2.5f, 0}},
    PlaceCase{"camera turned right, box on its new axis", {0, 0, 0}, {0, 90, 0}, {10, 1, 0}},
    PlaceCase{"camera looking down from above, like the game's", {0, 12, -8}, {55, 0, 0}, {1, 0, 1}}));

TEST_F(SceneRender, HiddenDisabledAndDestroyedShapesAreNotDrawn) {
    camera();
    light();
    plat::Shape* box = shape(MeshType::Box, {0, 0, 0}, kRed);
    render();
    ASSERT_TRUE(test::isRed(pixelAt({0, 0, 0})));

    box->sceneObject().setActive(false);
    render();
    EXPECT_TRUE(test::same(pixelAt({0, 0, 0}), kClear)) << "inactive object: " << pixelAt({0, 0, 0});

    box->sceneObject().setActive(true);
    box->setEnabled(false);
    render();
    EXPECT_TRUE(test::same(pixelAt({0, 0, 0}), kClear)) << "disabled shape: " << pixelAt({0, 0, 0});

    // Hidden with a parent: the child's own active flag stays on.
    box->setEnabled(true);
    plat::SceneObject* parent = world_->createObject("Parent");
    box->transform().setParent(&parent->transform());
    parent->setActive(false);
    render();
    EXPECT_TRUE(test::same(pixelAt({0, 0, 0}), kClear)) << "inactive parent: " << pixelAt({0, 0, 0});
    parent->setActive(true);
    render();
    EXPECT_TRUE(test::isRed(pixelAt({0, 0, 0}))) << "shown again";

    world_->destroy(parent);
    world_->frame(1.f / 60);
    render();
    EXPECT_TRUE(test::same(pixelAt({0, 0, 0}), kClear)) << "destroyed: " << pixelAt({0, 0, 0});
}

TEST_F(SceneRender, NearerShapeHidesFartherAndEveryMeshDraws) {
    camera();
    light();
    shape(MeshType::Box, {0, 0, 3}, kRed, glm::vec3(4));
    shape(MeshType::Sphere, {0, 0, 0}, {0, 1, 0, 1});
    render();
    EXPECT_TRUE(test::isGreen(pixelAt({0, 0, 0}))) << "the nearer sphere covers the box: " << pixelAt({0, 0, 0});
    EXPECT_TRUE(test::isRed(pixelAt({1.5f, 1.5f, 3}))) << pixelAt({1.5f, 1.5f, 3});

    // Each built-in mesh covers its centre (a plane is turned to face the camera).
    for (int m = 0; m < 7; ++m) {
        freshWorld();
        camera();
        light();
        plat::Shape* s = shape(static_cast<MeshType>(m), {0, 0, 0}, kRed, glm::vec3(m == 5 ? 0.2f : 1));
        if (m == 5) s->transform().setEulerAngles({-90, 0, 0});
        render();
        EXPECT_TRUE(test::isRed(pixelAt({0, 0, 0}))) << "mesh " << m << ": " << pixelAt({0, 0, 0});
    }
}

// The near faces of a solid are the ones drawn: a card through the middle of a box stays
// hidden behind the box's front (culling the wrong side would show the card).
TEST_F(SceneRender, SolidsShowTheirNearFaces) {
    for (MeshType m : {MeshType::Box, MeshType::Sphere, MeshType::Capsule, MeshType::Cylinder}) {
        freshWorld();
        camera({0, 0, -10}, {0, 10, 0});
        light({30, 0, 0});
        shape(m, {0, 0, 0}, kRed);
        shape(MeshType::Quad, {0, 0, 0}, {0, 1, 0, 1}, glm::vec3(0.4f));
        render();
        EXPECT_TRUE(test::isRed(pixelAt({0, 0, 0}))) << "mesh " << int(m) << ": " << pixelAt({0, 0, 0});
    }
}

// A see-through shape blends over what is behind it, whichever was made first, and a red
// one behind a see-through one still shows through it.
TEST_F(SceneRender, SeeThroughShapesBlendOverWhatIsBehind) {
    for (bool glassFirst : {true, false}) {
        freshWorld();
        camera();
        auto* l = light({30, 0, 0}, false);
        l->ambient = {1, 1, 1, 1};  // flat light: the colours are the shapes' own
        l->intensity = 0;
        plat::Shape* glass = nullptr;
        if (glassFirst) glass = shape(MeshType::Box, {0, 0, -2}, {0, 1, 0, 0.5f});
        shape(MeshType::Box, {0, 0, 2}, kRed, glm::vec3(2));
        if (!glassFirst) glass = shape(MeshType::Box, {0, 0, -2}, {0, 1, 0, 0.5f});
        render();
        const Rgb c = pixelAt({0, 0, -2});
        EXPECT_NEAR(c.r, 128, 8) << "made " << (glassFirst ? "first" : "last") << ": " << c;
        EXPECT_NEAR(c.g, 128, 8) << c;
        glass->color.w = 0;
        render();
        EXPECT_TRUE(test::isRed(pixelAt({0, 0, -2}))) << "fully transparent: not drawn";
    }
}

TEST_F(SceneRender, EmissiveShowsWithoutLightAndUnlitScenesShowPlainColours) {
    camera();
    auto* l = light();
    l->intensity = 0;
    l->ambient = {0, 0, 0, 1};
    plat::Shape* s = shape(MeshType::Box, {0, 0, 0}, {1, 0, 0, 1});
    s->emissive = {0, 1, 0, 1};
    render();
    Rgb c = pixelAt({0, 0, 0});
    EXPECT_LT(c.r, 10) << "no light, no ambient: the red base is black";
    EXPECT_GT(c.g, 240) << "the emissive green is added";

    l->sceneObject().setActive(false);
    s->emissive = {0, 0, 0, 1};
    s->color = {0.2f, 0.4f, 0.8f, 1};
    render();
    EXPECT_TRUE(test::same(pixelAt({0, 0, 0}), {51, 102, 204}, 3)) << "no light: " << pixelAt({0, 0, 0});
}

// A box held over the ground by a light straight above darkens the ground under it, and
// only there; with shadows off the ground is even.
TEST_F(SceneRender, ShadowFallsUnderTheCasterOnlyWhenShadowsAreOn) {
    camera({0, 10, -10}, {45, 0, 0});
    plat::Light* l = light({90, 0, 0});
    shape(MeshType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    plat::Shape* caster = shape(MeshType::Box, {0, 3, 3}, kRed);
    const glm::vec3 under{0, 0, 3.f}, open{-3, 0, -2.f};
    render();
    const Rgb shaded = pixelAt(under), lit = pixelAt(open);
    EXPECT_LT(shaded.r + 40, lit.r) << "under the box " << shaded << ", in the open " << lit;

    caster->castShadows = false;
    render();
    EXPECT_TRUE(test::same(pixelAt(under), pixelAt(open), 3)) << "a shape that casts none";
    caster->castShadows = true;

    l->shadows = false;
    render();
    EXPECT_TRUE(test::same(pixelAt(under), pixelAt(open), 3)) << pixelAt(under) << " vs " << pixelAt(open);
}

// Shapes wholly outside the camera's view are left out of the main pass, but a caster
// outside the view whose shadow falls inside it still casts: the camera looks straight
// down, the box hangs high and to the side, out of sight, over ground that is in sight.
TEST_F(SceneRender, ShapesOutOfSightAreLeftOutButTheirShadowsStillFall) {
    camera({0, 10, 0}, {90, 0, 0});
    light({90, 0, 0});
    shape(MeshType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    plat::Shape* caster = shape(MeshType::Box, {2, 9, 0}, kRed);
    shape(MeshType::Sphere, {0, 12, 0}, kRed);  // behind the camera
    render();
    EXPECT_EQ(renderer_->stats().shapes, 1) << "only the ground is in sight";
    EXPECT_EQ(renderer_->stats().culled, 2);
    EXPECT_EQ(renderer_->stats().casters, 3) << "the ground, the box and the sphere are in the light's box";
    const Rgb under = pixelAt({2, 0, 0}), open = pixelAt({-2, 0, 0});
    EXPECT_LT(under.r + 40, open.r) << "under the unseen box " << under << ", in the open " << open;

    caster->transform().setPosition({2, 9, 30});  // now beside the light's box too
    render();
    EXPECT_EQ(renderer_->stats().casters, 2);
    EXPECT_TRUE(test::same(pixelAt({2, 0, 0}), pixelAt({-2, 0, 0}), 3));
}

// Particle effects are drawn as camera-facing billboards where they are: world-space ones
// where they were born, local-space ones moving with their object; a stopped and cleared
// effect leaves nothing.
TEST_F(SceneRender, ParticlesAreBillboardsAtTheirPlaceInTheirSpace) {
    camera({0, 0, -10}, {0, 8, 0});  // turned a little: the quads still face it
    auto effect = [&](glm::vec3 at, plat::SimulationSpace space, glm::vec4 colour) {
        plat::SceneObject* o = world_->createObject("Effect");
        o->transform().setPosition(at);
        auto* fx = o->addComponent<plat::ParticleEffect>();
        fx->simulationSpace = space;
        fx->rate = 0;
        fx->burst = 1;
        fx->startSpeed = 0;
        fx->radius = 0;
        fx->lifetime = 100;
        fx->startSize = fx->endSize = 1.2f;
        fx->startColour = fx->endColour = colour;
        fx->stop();  // it started on enable with the default settings
        fx->play();
        return fx;
    };
    plat::ParticleEffect* local = effect({1, 1, 0}, plat::SimulationSpace::Local, {0, 1, 0, 1});
    plat::ParticleEffect* inWorld = effect({-1, -1, 0}, plat::SimulationSpace::World, {1, 0, 0, 1});
    ASSERT_EQ(local->particles().size(), 1u);
    render();
    EXPECT_TRUE(test::isGreen(pixelAt({1, 1, 0}))) << pixelAt({1, 1, 0});
    EXPECT_TRUE(test::isRed(pixelAt({-1, -1, 0}))) << pixelAt({-1, -1, 0});
    EXPECT_EQ(renderer_->stats().particles, 2);

    local->transform().setPosition({1, -2, 0});
    inWorld->transform().setPosition({-1, 2, 0});
    render();
    EXPECT_TRUE(test::isGreen(pixelAt({1, -2, 0}))) << "local particles follow their object";
    EXPECT_TRUE(test::same(pixelAt({1, 1, 0}), kClear));
    EXPECT_TRUE(test::isRed(pixelAt({-1, -1, 0}))) << "world particles stay where they were born";

    local->stop();
    local->clear();
    inWorld->sceneObject().setActive(false);
    render();
    EXPECT_EQ(renderer_->stats().particles, 0);
    EXPECT_TRUE(test::same(pixelAt({1, -2, 0}), kClear));
}

TEST_F(SceneRender, NoCameraClearsToBlack) {
    shape(MeshType::Box, {0, 0, 0}, kRed);
    render();
    EXPECT_TRUE(test::same(pixel(W / 2, H / 2), {0, 0, 0}));
}

}  // namespace
