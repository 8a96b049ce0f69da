/*
 * Bakes navigation meshes for scenes written into a temporary asset folder, then checks the
 * report, the files left in the output folder and the source a world takes its mesh from. Stale
 * .nav files are planted in the output before the bake, so that cleaning up is tested along with
 * writing. The result is read back by pointing the baked root at the output and loading a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/NavBake.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/world/World.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

TEST(NavBake, WritesAMeshPerSceneWithSurfacesThatTheGameThenReads) {
    test::TempAssets assets;
    assets.write("scenes/Field.json", R"({ "name": "Field", "objects": [
        { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "NavSurface", "size": [20, 1, 20] } ] } ] })");
    assets.write("scenes/Empty.json", R"({ "name": "Empty", "objects": [ { "name": "Nothing" } ] })");
    assets.write("scenes/Broken.json", R"({ "name": "Broken", "objects": [ { "name": "Ground", "colour": 3 } ] })");
    const fs::path out = assets.dir() / "out";
    fs::create_directories(out / "scenes");
    std::ofstream(out / "scenes" / "Gone.nav") << "a scene removed since the last build";
    std::ofstream(out / "scenes" / "Empty.nav") << "from when Empty had a floor";

    plat::NavBake::Report report;
    std::string error;
    ASSERT_TRUE(plat::NavBake::run(out.string(), report, error)) << error;
    // The broken scene still counts as a scene, but only Field has a NavSurface and loads, so one
    // mesh is written.
    EXPECT_EQ(report.scenes, 3);
    EXPECT_EQ(report.written, 1);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].rfind("Broken: ", 0), 0u) << report.problems[0];
    EXPECT_TRUE(fs::exists(out / "scenes" / "Field.nav"));
    EXPECT_FALSE(fs::exists(out / "scenes" / "Empty.nav"));
    EXPECT_FALSE(fs::exists(out / "scenes" / "Gone.nav"));
    EXPECT_EQ(plat::Assets::bakedRoot(), assets.dir().string()) << "the run puts the baked root back";

    // This has to come before the load: the root was put back to the asset folder, which holds no
    // baked mesh.
    plat::Assets::setBakedRoot(out.string());
    plat::World world;
    ASSERT_TRUE(world.scenes().loadNow("Field"));
    EXPECT_EQ(world.system<plat::NavSystem>().meshSource(), plat::NavSystem::MeshSource::File);
}

TEST(NavBake, WithoutScenesFailsAndSaysWhere) {
    test::TempAssets assets;
    plat::NavBake::Report report;
    std::string error;
    EXPECT_FALSE(plat::NavBake::run((assets.dir() / "out").string(), report, error));
    EXPECT_NE(error.find("no scenes in " + (assets.dir() / "scenes").string()), std::string::npos) << error;
}

}  // namespace
