/*
 * Loads the enemy templates and the game's levels and checks that the parts the enemy components
 * refer to are set: stats, animator, body, health bar, weapon and the lists of points and pieces.
 * The component checks on templates place live enemies in the arena and step a frame first, so
 * they see the state after start-up. The level test loads each scene into a world of its own and
 * steps no frame, so it sees the data as placed.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/Archer.h"
#include "game/enemies/Arena.h"
#include "enemies/Boss1.h"
#include "enemies/Boss2.h"
#include "enemies/Boss3.h"
#include "enemies/EnemyWeapon.h"
#include "enemies/Ninja.h"
#include "enemies/ThunderMaster.h"
#include "platform/world/Api.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"

namespace {

struct EnemyTemplates : test::Arena, testing::Test {
    // A failed load is recorded as a test failure and gives null. The template itself is const;
    // the position is set on the instance made from it.
    plat::SceneObject* spawn(const std::string& path) {
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate(path, &error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        plat::SceneObject* o = world.instantiate(*t);
        o->transform().setPosition({0, 0, 30});  // far from the player: nothing engages
        return o;
    }
};

TEST_F(EnemyTemplates, EveryEnemyProjectileAndHazardLoads) {
    // Only loading is checked, nothing is placed in the world. EXPECT lets the loop go on, so one
    // run reports every template that fails.
    for (const char* name : {"Ninja", "Boss1", "Boss2", "Archer", "ThunderMaster", "Boss3", "Arrow",
                             "MagicBall", "Thunder", "Ice", "Venom", "FireGround", "Blood"}) {
        std::string error;
        EXPECT_TRUE(world.scenes().loadTemplate(std::string("templates/") + name + ".json", &error))
            << name << ": " << error;
    }
}

// What the kinds index or dereference is all there, so a fresh enemy runs its frames.
TEST_F(EnemyTemplates, MeleeKindsCarryTheirPiecesWeaponAndStats) {
    plat::SceneObject* o = spawn("templates/Ninja.json");
    ASSERT_TRUE(o);
    frame();
    Ninja* n = o->component<Ninja>();
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->cs && n->anim && n->rigi && n->hp && n->hpTrans && n->fireDam && n->poiDam);
    EXPECT_TRUE(n->blood && n->bloodFx && n->weaponCc);
    // Equality alone would also hold with both values at 0, hence the check on MaxHp that follows.
    EXPECT_EQ(n->cs->Hp(), n->cs->MaxHp());
    EXPECT_GT(n->cs->MaxHp(), 0);
    EXPECT_FALSE(n->weaponCc->enabled()) << "closed until the attack opens it";
    // 14 is the bits 2, 4 and 8 together. Comparing the masked value with 14 instead of testing
    // for non-zero catches a body with only some of the three set, and other constraint bits are
    // ignored.
    EXPECT_EQ(n->rigi->constraints & 14, 14) << "position frozen until death releases it";
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(n->gray.empty());
    for (auto& g : n->gray) {
        EXPECT_FALSE(g->activeLocally());
        EXPECT_TRUE(g->component<plat::RigidBody>()) << "the death push needs a body";
    }
    // Compares the pointers, so the weapon must use the ninja's own stats object and not another
    // one with equal values.
    EXPECT_EQ(n->weaponCc->sceneObject().component<EnemyWeapon>()->cs.get(), n->cs.get());

    Boss2* b2 = spawn("templates/Boss2.json")->component<Boss2>();
    frame();
    EXPECT_GE(b2->trans.size(), 5u);
    EXPECT_GE(b2->gray.size(), 5u);
    // Read after the frame, so a component that switches itself off during start-up would be
    // caught.
    EXPECT_TRUE(b2->enabled());
    Boss3* b3 = spawn("templates/Boss3.json")->component<Boss3>();
    frame();
    EXPECT_GE(b3->iceTransforms.size(), 3u);
    EXPECT_TRUE(b3->gray && !b3->gray->activeLocally());
    EXPECT_TRUE(b3->enabled());
}

}  // namespace

namespace {

// Every level that places the bosses gives them what they index, so none is switched off.
TEST(EnemyScenes, EveryPlacedBossHasItsStrikeIceAndPiecePoints) {
    // Totals over the levels. A single level may lack a kind, but if a total stayed at 0 the loops
    // below would have checked nothing for that kind, which is what the last three checks catch.
    size_t boss2 = 0, boss3 = 0, ninjas = 0;
    for (const char* scene : {"Sandbox", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6",
                              "Level7", "Level8"}) {
        // A new world for each level, so findAll cannot return objects of the level before.
        plat::World world;
        std::string error;
        ASSERT_TRUE(world.scenes().loadNow(scene, &error)) << scene << ": " << error;
        boss2 += world.findAll<Boss2>(true).size();
        boss3 += world.findAll<Boss3>(true).size();
        ninjas += world.findAll<Ninja>(true).size();
        for (Boss2* b : world.findAll<Boss2>(true)) {
            EXPECT_GE(b->trans.size(), 5u) << scene;
            EXPECT_GE(b->gray.size(), 5u) << scene;
            EXPECT_TRUE(b->enabled()) << scene;
        }
        for (Boss3* b : world.findAll<Boss3>(true)) {
            EXPECT_GE(b->iceTransforms.size(), 3u) << scene;
            EXPECT_TRUE(b->enabled()) << scene;
        }
        for (Ninja* n : world.findAll<Ninja>(true)) {
            EXPECT_TRUE(n->weaponCc && n->bloodFx && n->hpTrans) << scene;
            // The ninja must be a direct child of an object named "Enemy"; one placed deeper
            // fails. The parent is tested first because a root object has none to read a name
            // from.
            EXPECT_TRUE(n->sceneObject().parent() && n->sceneObject().parent()->name == "Enemy") << scene;
        }
    }
    EXPECT_GT(boss2, 0u) << "the levels place the second boss";
    EXPECT_GT(boss3, 0u) << "and the caster boss";
    EXPECT_GT(ninjas, 0u);
}

}  // namespace
