/*
 * Checks how surfaces become a navigation mesh, at two levels. The builder tests fill a
 * NavBuildInput by hand and read the polygon count, area flags and error that
 * NavMeshBuilder::build hands back, with no world involved. The Baking tests place surfaces and
 * agents in a NavWorld and judge the result through nav, the agents and the recent log lines. Some
 * call nav.bake() themselves; others rely on a frame or a query to bring the mesh up to date.
 */
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneLoading.h"
#include "support/TempAssets.h"

namespace {

using test::NavWorld;

TEST(NavMeshBuilder, EmptyInputBuildsNoMeshWithoutError) {
    plat::NavBuildInput in;
    plat::NavMeshData out;
    std::string error;
    // Nothing to build counts as success, so a true result does not promise a mesh; the empty
    // bytes and the polygon count of 0 tell.
    EXPECT_TRUE(plat::NavMeshBuilder::build(in, {}, out, error));
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(out.polygonCount, 0);
}

struct BuildCase {
    const char* what;
    std::function<void(plat::NavBuildInput&)> add;
    bool walkable;
};

struct Builds : testing::TestWithParam<BuildCase> {};

TEST_P(Builds, OnlyFlatEnoughWideEnoughWalkableGeometryGivesPolygons) {
    const BuildCase c = GetParam();
    plat::NavBuildInput in;
    c.add(in);
    plat::NavMeshData out;
    std::string error;
    ASSERT_TRUE(plat::NavMeshBuilder::build(in, {}, out, error)) << error;
    // Build succeeds for the unwalkable cases too, so the polygon count alone separates the two
    // kinds.
    EXPECT_EQ(out.polygonCount > 0, c.walkable) << c.what;
}

// Scales first, then tilts about z, then moves, since the last factor applies first; the tilt
// therefore turns the finished box about its own centre. Example: centre y -0.5 with height 1 puts
// the top at y 0.
glm::mat4 boxAt(glm::vec3 centre, glm::vec3 size, float tiltDeg = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1), centre);
    m = glm::rotate(m, glm::radians(tiltDeg), glm::vec3(0, 0, 1));
    return glm::scale(m, size);
}

// The number after the matrix is the area, and -1 marks an obstacle. The 30 and 60 degree planes
// lie on either side of the slope limit. The ledge is 0.6 wide, less than the 0.8 that an agent of
// radius 0.4 takes up.
INSTANTIATE_TEST_SUITE_P(Cases, Builds, testing::Values(
    BuildCase{"a floor", [](auto& in) { in.addBox(boxAt({0, -0.5f, 0}, {10, 1, 10}), 0); }, true},
    BuildCase{"a plane", [](auto& in) { in.addPlane(boxAt({0, 0, 0}, {10, 1, 10}), 0); }, true},
    BuildCase{"a ramp of 30 degrees", [](auto& in) { in.addPlane(boxAt({0, 0, 0}, {10, 1, 10}, 30), 0); }, true},
    BuildCase{"a slope of 60 degrees", [](auto& in) { in.addPlane(boxAt({0, 0, 0}, {10, 1, 10}, 60), 0); }, false},
    BuildCase{"an obstacle only", [](auto& in) { in.addBox(boxAt({0, -0.5f, 0}, {10, 1, 10}), -1); }, false},
    BuildCase{"a ledge narrower than an agent", [](auto& in) { in.addBox(boxAt({0, 0, 0}, {0.6f, 1, 10}), 0); }, false},
    BuildCase{"a floor under a low ceiling", [](auto& in) {
        in.addBox(boxAt({0, -0.5f, 0}, {10, 1, 10}), 0);
        // The ceiling is 12 wide over a floor of 10, so it overhangs by 1 on each side and leaves
        // no open rim that would still give polygons.
        in.addBox(boxAt({0, 1.5f, 0}, {12, 1, 12}), -1);  // 1 unit of headroom
    }, false}));

TEST(NavMeshBuilder, EachAreaUsedGetsItsOwnFlag) {
    plat::NavBuildInput in;
    in.addBox(boxAt({0, -0.5f, 0}, {10, 1, 10}), 0);
    in.addBox(boxAt({12, -0.5f, 0}, {10, 1, 10}), 3);
    // Bridges the gap between the floors, x 5 to 7. Only the link uses area 7, so its flag shows
    // that links count as users of an area.
    in.links.push_back({{4, 0, 0}, {8, 0, 0}, 1, true, 7, 0});
    plat::NavMeshData out;
    std::string error;
    ASSERT_TRUE(plat::NavMeshBuilder::build(in, {}, out, error));
    EXPECT_NE(out.areaFlags[0], 0);
    EXPECT_NE(out.areaFlags[3], 0);
    EXPECT_NE(out.areaFlags[7], 0);
    // Flags are bit masks: with no bit in common, a query can leave out one area and keep the
    // other.
    EXPECT_EQ(out.areaFlags[0] & out.areaFlags[3], 0);
    EXPECT_EQ(out.areaFlags[3] & out.areaFlags[7], 0);
    EXPECT_EQ(out.areaFlags[1], 0) << "unused areas have no flag";
}

struct Baking : NavWorld {};

struct BadSurface {
    const char* why;
    std::function<void(plat::NavSurface&)> spoil;
    const char* logPart;
};

// WithParamInterface adds just the parameter; TestWithParam would bring a second testing::Test
// base beside the one from NavWorld.
struct BadSurfaces : Baking, testing::WithParamInterface<BadSurface> {};

TEST_P(BadSurfaces, AreReportedByNameAndLeftOutWhileTheRestBakes) {
    const BadSurface c = GetParam();
    floor("Good", 0, 0, 10, 10);
    c.spoil(floor("Spoilt", 20, 0, 10, 10));
    // Stands in the middle of the spoilt surface, 15 units from the edge of Good, so it cannot
    // pass by being put on the good floor.
    auto& far = agent("Far", {20, 0, 0});
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(logged(std::string("NavSurface on \"Spoilt\": ") + c.logPart)) << c.why;
    EXPECT_FALSE(logged("\"Good\""));
    EXPECT_FALSE(far.isOnNavMesh()) << c.why << ": the bad surface is not walkable";
    EXPECT_TRUE(agent("Near", {0, 0, 0}).isOnNavMesh());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSurfaces, testing::Values(
    BadSurface{"negative edge", [](auto& s) { s.size = {10, -1, 10}; }, "size (10, -1, 10) has an edge"},
    BadSurface{"flat plane", [](auto& s) { s.shape = "plane"; s.size = {0, 1, 10}; }, "size (0, 1, 10)"},
    BadSurface{"area too high", [](auto& s) { s.area = 32; }, "area 32 is outside"},
    BadSurface{"unknown shape", [](auto& s) { s.shape = "sphere"; }, "shape \"sphere\" is unknown"}));

// A surface of 1e6 × 1 × 1e6 once asked Recast for 2e14 bytes, and 1000 × 1000 took 16 s
// and 1.9 GB. Past the grid limit the bake is refused at once, naming the surface and the
// limit; the scene goes on without a mesh.
struct HugeSurface {
    const char* why;
    glm::vec3 size;
};

struct HugeSurfaces : Baking, testing::WithParamInterface<HugeSurface> {};

TEST_P(HugeSurfaces, AreRefusedByNameAndLimitWithoutBaking) {
    floor("Good", 0, 0, 10, 10);
    floor("Huge", 0, 0, 10, 10).size = GetParam().size;
    EXPECT_FALSE(nav.bake()) << GetParam().why;
    // Unlike a bad surface, which is left out alone, a huge one stops the whole bake: Good gets no
    // mesh either.
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(logged("the widest is \"Huge\"")) << GetParam().why;
    EXPECT_TRUE(logged("limit of 2048 cells of 0.2 units")) << GetParam().why;
}

// The limit holds for each side, 2048 × 0.2 = 409.6 units, not for the area: 500 × 2 is refused
// because 500 / 0.2 = 2500 cells. 3e38 still fits in a float, but 3e38 / 0.2 does not, so the
// refusal must also work when the cell count overflows.
INSTANTIATE_TEST_SUITE_P(Cases, HugeSurfaces, testing::Values(
    HugeSurface{"a million units a side", {1e6f, 1, 1e6f}},
    HugeSurface{"a thousand units a side", {1000, 1, 1000}},
    HugeSurface{"long and thin", {500, 1, 2}},
    HugeSurface{"beyond a float's range once placed", {3e38f, 1, 3e38f}}));

TEST(NavMeshBuilder, AGridAtTheLimitStillBakes) {
    plat::NavBuildInput in;
    // Just inside the limit of 409.6 units. The width of 2 leaves about 1.2 to walk on once a
    // radius of 0.4 is taken off both sides.
    in.addPlane(boxAt({0, 0, 0}, {409, 1, 2}), 0, "Strip");  // 2045 cells long
    plat::NavMeshData out;
    std::string error;
    EXPECT_TRUE(plat::NavMeshBuilder::build(in, {}, out, error)) << error;
    EXPECT_GT(out.polygonCount, 0);
}

TEST_F(Baking, NothingCrashesWithoutAMesh) {
    auto& a = agent("Alone", {0, 0, 0});
    // False here, although the builder returns true for an empty input: the two results do not
    // mean the same.
    EXPECT_FALSE(nav.bake());
    run(0.2f);
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_FALSE(a.setDestination({1, 0, 1}));
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.onOffMeshLink());
    EXPECT_EQ(a.velocity(), glm::vec3(0));
    a.move({1, 0, 0});
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 0, 0));
    glm::vec3 p;
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, p));
}

TEST_F(Baking, SwitchingASurfaceReBakesBeforeTheNextUse) {
    floor("West", -6, 0, 12, 10);
    auto& east = floor("East", 6, 0, 12, 10);  // meets West at x = 0
    auto& a = agent("Walker", {-8, 0, 0});
    frame();
    const int both = nav.polygonCount();
    east.setEnabled(false);
    // No frame and no bake() come between the switch and this call, so setDestination itself has
    // to notice the change.
    EXPECT_FALSE(a.setDestination({8, 0, 0})) << "East is gone from the mesh";
    EXPECT_LT(nav.polygonCount(), both);
    EXPECT_TRUE(a.isOnNavMesh()) << "agents are put back after a bake";
    east.setEnabled(true);
    EXPECT_TRUE(a.setDestination({8, 0, 0}));
    EXPECT_TRUE(runUntil([&] { return a.transform().position().x > 7.8f; }, 8));
}

TEST_F(Baking, ExplicitBakeTakesMovedSurfacesAndKeepsDestinations) {
    floor("West", -6, 0, 12, 10);
    auto& east = floor("East", 13, 0, 12, 10);  // x 7 … 19: a gap after West's end at 0
    auto& a = agent("Walker", {-8, 0, 0});
    // True means the point was accepted, not that it can be reached: the agent is still on West
    // after four seconds.
    EXPECT_TRUE(a.setDestination({10, 0, 0}));
    run(4);
    EXPECT_LT(a.transform().position().x, 0) << "East is out of reach";
    // East now covers x 0 … 12, so the destination given earlier, at x 10, still lies on it.
    east.transform().setPosition({6, -0.5f, 0});  // now meets West
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(a.hasPath()) << "the destination is searched again on the new mesh";
    EXPECT_TRUE(runUntil([&] { return a.transform().position().x > 9.8f; }, 8));
}

TEST_F(Baking, SceneLoadBakesTheNewSceneSurfaces) {
    test::TempAssets assets;
    assets.write("scenes/Field.json", R"({ "name": "Field", "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [ { "type": "NavSurface", "size": [20, 1, 20], "area": 2 } ] },
        { "name": "Walker", "position": [-5, 0, 0],
          "components": [ { "type": "NavAgent", "speed": 5, "stoppingDistance": 1 } ] } ] })");
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("Field", &error)) << error;
    EXPECT_TRUE(nav.hasMesh());
    auto* a = world.findByName("Walker")->component<plat::NavAgent>();
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(a->speed, 5);
    ASSERT_TRUE(a->setDestination({5, 0, 0}));
    run(4);
    // Four seconds at speed 5 are ample for the 10 units; the agent halts its stopping distance of
    // 1 short of x 5.
    EXPECT_NEAR(a->transform().position().x, 4, 0.3f);

    // The next scene's walker stands where the old scene had no floor: it is placed on the
    // new mesh, with no complaint about the old one.
    assets.write("scenes/Far.json", R"({ "name": "Far", "objects": [
        { "name": "Ground", "position": [50, -0.5, 0],
          "components": [ { "type": "NavSurface", "size": [20, 1, 20] } ] },
        { "name": "Walker", "position": [50, 0, 0], "components": [ { "type": "NavAgent" } ] } ] })");
    world.scenes().loadAsync("Far");
    // loadAsync need not switch scenes at once; the new one must be active after two frames.
    frame();
    frame();
    ASSERT_EQ(world.scenes().activeName(), "Far");
    EXPECT_TRUE(world.findByName("Walker")->component<plat::NavAgent>()->isOnNavMesh());
    EXPECT_FALSE(logged("not on the navigation mesh"));
}

TEST_F(Baking, SurfaceWithoutSizeTakesTheUnitBoxScaledByItsTransform) {
    auto* o = world.createObject("Scaled");
    o->transform().setPosition({0, -0.5f, 0});
    o->transform().setLocalScale({8, 1, 8});
    o->addComponent<plat::NavSurface>();
    glm::vec3 p;
    // The box ends at x 4 and the mesh about a radius of 0.4 sooner, near 3.6. So 3.4 is on it and
    // 4.6 is a full unit off, and the small 0.1 keeps the edge from answering for it.
    EXPECT_TRUE(nav.samplePosition({3.4f, 0, 0}, p, 0.1f));
    EXPECT_FALSE(nav.samplePosition({4.6f, 0, 0}, p, 0.1f));
}

TEST_F(Baking, SurfaceWithoutSizeTakesTheBoxOfItsBoxCollider) {
    auto* o = world.createObject("Ground");
    o->transform().setPosition({0, -0.5f, 0});
    auto* box = o->addComponent<plat::BoxCollider>();
    box->size = {8, 1, 8};
    box->center = {10, 0, 0};  // x 6 … 14
    o->addComponent<plat::NavSurface>();
    glm::vec3 p;
    EXPECT_TRUE(nav.samplePosition({10, 0, 3.4f}, p, 0.1f));
    EXPECT_FALSE(nav.samplePosition({10, 0, 4.6f}, p, 0.1f));
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, p, 0.1f)) << "the collider's centre places the box";
}

struct Heights : Baking, testing::WithParamInterface<float> {};

TEST_P(Heights, AgentsStandOnTheSurfaceNotAVoxelAboveIt) {
    const float top = GetParam();
    // The last two arguments are the area and then the height of the top; leaving out the 0 would
    // make the height an area.
    floor("Low", 0, 0, 10, 10, 0, -2);  // a second height in the same bake
    floor("Platform", 20, 0, 10, 10, 0, top);
    // Starts 0.3 above the top, so it has to be brought down to pass the check on y.
    auto& a = agent("Walker", {20, top + 0.3f, 0});
    ASSERT_TRUE(nav.bake());
    ASSERT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().y, top, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Tops, Heights, testing::Values(0.f, 0.5f, 1.3f, -1.f, 3.f));

}  // namespace
