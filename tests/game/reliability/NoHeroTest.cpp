// Every enemy, projectile and hazard placed in a world without a registered hero (a scene
// file without the managers or the player, as the fuzzer wrote one) stands idle or goes,
// and never reaches for the missing hero.
#include <gtest/gtest.h>

#include <string>

#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/time/Time.h"

namespace {

struct Placed {
    const char* path;
    bool goesAway;  // projectiles and hazards remove themselves on their own clocks
};

class NoHero : public testing::TestWithParam<Placed> {};

TEST_P(NoHero, RunsWithoutAHero) {
    plat::World world;
    plat::Time::setTimeScale(1);
    std::string error;
    const plat::SceneObject* tmpl = world.scenes().loadTemplate(GetParam().path, &error);
    ASSERT_NE(tmpl, nullptr) << error;
    plat::SceneObject* enemies = world.createObject("Enemy");
    world.instantiate(*tmpl, &enemies->transform());
    for (int i = 0; i < 600; ++i) world.frame(1.f / 60);  // ten seconds: casts, strikes, removals
    EXPECT_EQ(enemies->transform().childCount(), GetParam().goesAway ? 0 : 1) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Templates, NoHero,
                         testing::Values(Placed{"templates/Ninja.json", false}, Placed{"templates/Boss1.json", false},
                                         Placed{"templates/Boss2.json", false}, Placed{"templates/Archer.json", false},
                                         Placed{"templates/ThunderMaster.json", false},
                                         Placed{"templates/Boss3.json", false}, Placed{"templates/Arrow.json", true},
                                         Placed{"templates/MagicBall.json", true}, Placed{"templates/Thunder.json", true},
                                         Placed{"templates/Ice.json", true}, Placed{"templates/Venom.json", true},
                                         Placed{"templates/FireGround.json", true}));

}  // namespace
