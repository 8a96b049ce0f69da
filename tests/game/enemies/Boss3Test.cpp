#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace {

using test::fieldOf;
using test::setField;

struct CasterBoss : test::Arena, testing::Test {
    plat::SceneObject* e = nullptr;
    Boss3* boss = nullptr;

    void place(float distance) {
        e = spawn("templates/Boss3.json", {0, 0, distance});
        ASSERT_TRUE(e);
        frame();
        boss = e->component<Boss3>();
    }
    std::map<std::string, int> rootsByName() const {
        std::map<std::string, int> m;
        for (plat::SceneObject* r : world.roots()) ++m[r->name];
        return m;
    }
};

TEST_F(CasterBoss, CastsPoisonStormThunderAndIceSixFiveFiveFour) {
    place(6);
    plat::Random::seed(99);
    const int n = 4000;
    std::map<std::string, int> before = rootsByName();
    for (int i = 0; i < n; ++i) {
        setField(*boss, "attackTime", boss->waitAttackTime);
        boss->Attack();
    }
    std::map<std::string, int> after = rootsByName();
    const double poi = after["MagicBall"] - before["MagicBall"];
    const double storm = after["FireGround"] - before["FireGround"];
    const double thunder = after["Thunder"] - before["Thunder"];
    const double ice = after["Ice"] - before["Ice"];
    EXPECT_EQ(poi + storm + thunder + ice / 3, n) << "one cast per period, three spikes per ice cast";
    EXPECT_NEAR(poi / n, 6 / 20.0, 0.025);
    EXPECT_NEAR(storm / n, 5 / 20.0, 0.025);
    EXPECT_NEAR(thunder / n, 5 / 20.0, 0.025);
    EXPECT_NEAR(ice / 3 / n, 4 / 20.0, 0.025);
}

TEST_F(CasterBoss, IceCastRaisesThreeSpikesAtItsThreePointsInOneFrame) {
    place(6);
    boss->iceAttack();
    std::vector<plat::SceneObject*> spikes;
    for (plat::SceneObject* r : world.roots()) if (r->name == "Ice") spikes.push_back(r);
    ASSERT_EQ(spikes.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(spikes[i]->transform().position(), boss->iceTransforms[i]->position()), 0, 1e-5f);
}

TEST_F(CasterBoss, StormAndThunderLandWhereThePlayerStoodWhenCast) {
    place(6);
    playerObject().transform().setPosition({1, 0, 2});
    boss->StormAttack();
    boss->ThunderAttack();
    playerObject().transform().setPosition({-3, 0, 0});
    for (plat::SceneObject* r : world.roots())
        if (r->name == "FireGround" || r->name == "Thunder")
            EXPECT_NEAR(glm::distance(r->transform().position(), glm::vec3(1, 0, 2)), 0, 1e-5f) << r->name;
}

TEST_F(CasterBoss, PoisonShotLeavesFromTheLaunchPointAlongItsFacing) {
    place(6);
    boss->PoiAttack();
    plat::SceneObject* shot = nullptr;
    for (plat::SceneObject* r : world.roots()) if (r->name == "MagicBall") shot = r;
    ASSERT_TRUE(shot);
    EXPECT_NEAR(glm::distance(shot->transform().position(), boss->arrowTransform->position()), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(shot->transform().forward(), boss->arrowTransform->forward()), 0, 1e-4f);
}

TEST_F(CasterBoss, InRangeAtTenOnlyAndTheFirstCastComesAfterAPeriodOfInRangeTime) {
    place(10.01f);
    seconds(4);
    EXPECT_EQ(fieldOf<float>(*boss, "attackTime"), 0);
    const auto none = rootsByName();
    e->transform().setPosition({0, 0, 10});
    seconds(2.9f);
    EXPECT_GT(fieldOf<float>(*boss, "attackTime"), 2.8f);
    EXPECT_EQ(rootsByName(), none) << "no cast before 3 s in range";
    EXPECT_NEAR(glm::distance(e->transform().forward(), glm::vec3(0, 0, -1)), 0, 1e-3f) << "faces the player";
}

TEST_F(CasterBoss, WalksAtOneTowardThePlayerAndStandsInAttackStatesOrWithinStoppingDistance) {
    place(8);
    plat::NavAgent& nav = *e->component<plat::NavAgent>();
    frame();
    EXPECT_FLOAT_EQ(nav.speed, 1);
    EXPECT_FLOAT_EQ(boss->anim->getFloat("speed"), 1);
    boss->anim->play("Attack");
    frame();
    frame();
    ASSERT_TRUE(boss->anim->currentState().isTag("Attack"));
    EXPECT_EQ(nav.speed, 0) << "stands while an Attack-tagged state plays";
    EXPECT_EQ(boss->anim->getFloat("speed"), 0);
    boss->anim->play("Idle");
    frame();
    frame();
    e->transform().setPosition({0, 0, nav.stoppingDistance});
    frame();
    EXPECT_EQ(nav.speed, 0) << "within the stopping distance";
}

TEST_F(CasterBoss, KeepsCastingAtADeadPlayer) {
    place(6);
    player->isDie = true;
    playerStats->setHp(0);
    const auto before = rootsByName();
    seconds(3.1f);
    EXPECT_NE(rootsByName(), before);
}

// A boss whose data lack what it indexes says so and stays out of play.
TEST_F(CasterBoss, TooFewIcePointsAreRefusedWithAClearMessage) {
    plat::Log::clearRecent();
    plat::SceneObject* t = world.createTemplateObject("Boss3");
    auto* b = t->addComponent<Boss3>();
    b->iceTransforms.push_back(&t->transform());
    plat::SceneObject* copy = world.instantiate(*t);
    Boss3* live = copy->component<Boss3>();
    EXPECT_FALSE(live->enabled());
    bool said = false;
    for (const auto& line : plat::Log::recent())
        said = said || line.find("iceTransforms") != std::string::npos;
    EXPECT_TRUE(said);
    frame();  // and nothing runs
}

TEST_F(CasterBoss, SecondBossWithTooFewStrikePointsIsRefusedToo) {
    plat::Log::clearRecent();
    plat::SceneObject* t = world.createTemplateObject("Boss2");
    auto* b = t->addComponent<Boss2>();
    for (int i = 0; i < 4; ++i) b->trans.push_back(&t->transform());
    for (int i = 0; i < 5; ++i) b->gray.push_back(t);
    Boss2* live = world.instantiate(*t)->component<Boss2>();
    EXPECT_FALSE(live->enabled());
    bool said = false;
    for (const auto& line : plat::Log::recent()) said = said || line.find("\"trans\"") != std::string::npos;
    EXPECT_TRUE(said);
    frame();
}

}  // namespace
