// Every level's navigation mesh comes from the file the build baked for it: the build's bake
// tool sees the same surfaces the game does when it loads the level.
#include <gtest/gtest.h>

#include <string>

#include "platform/nav/NavSystem.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/world/World.h"

namespace {

struct LevelMesh : testing::TestWithParam<const char*> {};

TEST_P(LevelMesh, IsReadFromItsBakedFileWithoutABake) {
    plat::Log::clearRecent();
    plat::World world;
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow(GetParam(), &error)) << error;
    auto& nav = world.system<plat::NavSystem>();
    EXPECT_EQ(nav.meshSource(), plat::NavSystem::MeshSource::File);
    EXPECT_TRUE(nav.hasMesh());
    for (const auto& line : plat::Log::recent()) EXPECT_EQ(line.find("navigation"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMesh,
                         testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7",
                                         "Level8", "Sandbox"));

}  // namespace
