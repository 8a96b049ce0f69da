// Developer drawing: what each switch adds to the lines, nothing when all are off, and a
// steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Layers.h"
#include "platform/nav/NavFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/WorldDebugDraw.h"

namespace {

// Two floors of different areas joined by a one-way link, a walker heading east, a solid box
// on the Ground layer and a trigger sphere on the Enemy layer.
struct DrawnWorld : test::NavWorld {
    // The tests select or compare against these two objects, and the fixture's constructor fills
    // them in, so they are set before a test body runs.
    plat::SceneObject* box = nullptr;
    plat::SceneObject* pad = nullptr;
    DrawnWorld() {
        // The last argument sets the two floors apart, 0 here and 2 for the east one, and the mesh
        // test looks for a colour for each.
        floor("West", -6.5f, 0, 11, 10, 0);
        floor("East", 6.5f, 0, 11, 10, 2);
        link("Jump", {-1.2f, 0, 0}, {1.2f, 0, 0}, false);
        box = world.createObject("Box");
        box->layer = plat::Layers::fromName("Ground");
        box->transform().setPosition({0, 1, 8});
        box->addComponent<plat::BoxCollider>()->size = {2, 2, 2};
        pad = world.createObject("Pad");
        pad->layer = plat::Layers::fromName("Enemy");
        auto* s = pad->addComponent<plat::SphereCollider>();
        s->isTrigger = true;
        s->radius = 1.5f;
        auto& a = agent("Walker", {-8, 0, 0});
        frame();
        // The destination is set only after one frame has run, and two more frames follow before a
        // test draws, so the agent has a corridor, a path and a target to show.
        a.setDestination({8, 0, 0});
        frame();
        frame();
    }

    // Each call starts with a new drawer and an empty set of lines, so the exact counts in the
    // tests hold nothing left over from an earlier call.
    plat::DebugLines draw(plat::DebugDrawSettings settings, const plat::SceneObject* selected = nullptr) {
        plat::WorldDebugDraw d;
        d.settings = settings;
        plat::DebugLines lines;
        d.collect(world, selected, lines);
        return lines;
    }
};

// This counts vertices, not lines, so a line of one colour counts twice. Alpha is dropped before
// the exact comparison, so a paler line of the same colour still matches.
size_t withColour(const std::vector<plat::DebugLines::Vertex>& v, glm::vec3 rgb) {
    return size_t(std::count_if(v.begin(), v.end(), [&](const auto& x) { return glm::vec3(x.colour) == rgb; }));
}

TEST_F(DrawnWorld, NothingIsDrawnWithEverySwitchOffAndNothingSelected) {
    EXPECT_TRUE(draw({}).empty());
}

TEST_F(DrawnWorld, TheMeshIsFilledAndOutlinedInTheColourOfEachArea) {
    plat::DebugDrawSettings s;
    s.navMesh = true;
    const plat::DebugLines l = draw(s);
    EXPECT_FALSE(l.fills().empty());
    const glm::vec3 area0(0.20f, 0.75f, 1.00f), area2(0.45f, 1.00f, 0.35f);
    EXPECT_GT(withColour(l.world(), area0), 0u);
    EXPECT_GT(withColour(l.world(), area2), 0u) << "the east floor has its own colour";
    EXPECT_EQ(withColour(l.world(), {1.0f, 0.2f, 1.0f}), 0u) << "links are their own switch";
}

TEST_F(DrawnWorld, LinksAreArcsWithAnArrowHeadWhenOneWay) {
    plat::DebugDrawSettings s;
    s.offMeshLinks = true;
    const plat::DebugLines l = draw(s);
    // 12 arc segments, two end rings of 12, and the two strokes of the arrow head.
    EXPECT_EQ(l.world().size(), size_t(2 * (12 + 24 + 2)));
    EXPECT_TRUE(l.fills().empty());
}

TEST_F(DrawnWorld, AnAgentShowsItsCorridorPathAndTarget) {
    plat::DebugDrawSettings s;
    s.agents = true;
    const plat::DebugLines l = draw(s);
    EXPECT_GT(withColour(l.world(), {1.0f, 1.0f, 0.2f}), 0u) << "corridor and path";
    const auto& v = l.world();
    // Colour alone would accept red drawn anywhere, so x must also lie within 0.5 of the
    // destination's 8.
    const bool targetShown = std::any_of(v.begin(), v.end(), [](const auto& x) {
        return glm::vec3(x.colour) == glm::vec3(1.0f, 0.2f, 0.2f) && std::abs(x.position.x - 8) < 0.5f;
    });
    EXPECT_TRUE(targetShown) << "a red cross at (8, 0, 0)";
}

TEST_F(DrawnWorld, SolidsAndTriggersAreSeparateSwitchesColouredByLayer) {
    plat::DebugDrawSettings solids;
    solids.colliders = true;
    // Twelve edges of two vertices make 24. The pad's sphere is a trigger, so it must add nothing
    // here.
    EXPECT_EQ(draw(solids).world().size(), 24u) << "the box's twelve edges only";
    plat::DebugDrawSettings triggers;
    triggers.triggers = true;
    const plat::DebugLines t = draw(triggers);
    // Three rings of 20 segments with two vertices each make 120, which leaves no room for any
    // line of the solid box.
    EXPECT_EQ(t.world().size(), 3u * 20 * 2) << "three rings of the trigger sphere";
    EXPECT_FLOAT_EQ(t.world()[0].colour.w, 0.5f) << "triggers are paler";
}

TEST_F(DrawnWorld, TheSelectionIsOutlinedEvenWithEverySwitchOff) {
    const plat::DebugLines l = draw({}, box);
    // Its box in the selection colour, and its three axes.
    EXPECT_EQ(withColour(l.world(), {1.0f, 0.9f, 0.1f}), 24u);
    // With every switch off, the selection accounts for all 30 vertices: 24 for the box and two
    // for each axis.
    EXPECT_EQ(l.world().size(), 24u + 6u);
}

TEST_F(DrawnWorld, TheFrustumIsDrawnInTheMapWithTheLevelForBearings) {
    world.createObject("Camera")->addComponent<plat::Camera>();
    // The camera is added after the fixture's own frames, so one more frame runs before the lines
    // are collected.
    frame();
    plat::DebugDrawSettings s;
    s.cameraFrustum = true;
    s.colliders = true;
    const plat::DebugLines l = draw(s);
    // The expected size is built from world() and not from a fixed number, so it holds however
    // many lines the colliders add.
    EXPECT_EQ(l.map().size(), 24u + l.world().size()) << "the frustum's twelve edges, and the world's lines";
    EXPECT_GT(l.mapHalfExtent(), 0);
}

TEST_F(DrawnWorld, ASteadyFrameReusesItsBuffers) {
    plat::WorldDebugDraw d;
    // The switches are given by position, so a new one placed among them in the struct would shift
    // these values.
    d.settings = {true, true, true, true, true, false};
    plat::DebugLines lines;
    // The first collection may allocate. The address and capacity are noted only after it, as the
    // state a steady frame must keep.
    d.collect(world, box, lines);
    const auto* before = lines.world().data();
    const size_t capacity = lines.world().capacity();
    for (int i = 0; i < 5; ++i) d.collect(world, box, lines);
    // An unchanged address shows that the vector was not reallocated, which an equal capacity
    // alone would not prove.
    EXPECT_EQ(lines.world().data(), before);
    EXPECT_EQ(lines.world().capacity(), capacity);
}

}  // namespace
