/*
 * Checks that the real enemy, projectile and hazard templates load and that spawned enemies hold
 * the references and list sizes their code relies on. The fixture's spawn loads and places a copy,
 * and the tests then run a frame before looking at its components.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/Archer.h"
#include "enemies/Arena.h"
#include "enemies/Boss1.h"
#include "enemies/Boss2.h"
#include "enemies/Boss3.h"
#include "enemies/EnemyWeapon.h"
#include "enemies/Ninja.h"
#include "enemies/ThunderMaster.h"
#include "platform/core/Api.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"

namespace {

struct EnemyTemplates : test::Arena, testing::Test {
    // Hides the Arena version: this one reports a load error as a test failure and puts the copy
    // at the world's root, not under "Enemy". It still returns null after a failed load.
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
    // Only loads the templates, without spawning them. EXPECT lets the loop go on, so one run
    // names every template that fails.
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
    // The copy gets its first frame here, before its fields are checked.
    frame();
    Ninja* n = o->component<Ninja>();
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->cs && n->anim && n->rigi && n->hp && n->hpTrans && n->fireDam && n->poiDam);
    EXPECT_TRUE(n->blood && n->bloodFx && n->weaponCc);
    EXPECT_EQ(n->cs->Hp(), n->cs->MaxHp());
    EXPECT_GT(n->cs->MaxHp(), 0);
    EXPECT_FALSE(n->weaponCc->enabled()) << "closed until the attack opens it";
    // Masked, so other constraint bits may be set as well.
    EXPECT_EQ(n->rigi->constraints & 14, 14) << "position frozen until death releases it";
    // An empty list would let the loop below pass without checking a single piece.
    ASSERT_FALSE(n->gray.empty());
    for (auto& g : n->gray) {
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(g->component<plat::RigidBody>()) << "the death push needs a body";
    }
    // The weapon must point to the same stats object as its owner, not to an equal copy.
    EXPECT_EQ(n->weaponCc->sceneObject().component<EnemyWeapon>()->cs.get(), n->cs.get());

    Boss2* b2 = spawn("templates/Boss2.json")->component<Boss2>();
    frame();
    // These are minimum sizes; a template with more entries still passes.
    EXPECT_GE(b2->trans.size(), 5u);
    EXPECT_GE(b2->gray.size(), 5u);
    EXPECT_TRUE(b2->enabled());
    Boss3* b3 = spawn("templates/Boss3.json")->component<Boss3>();
    frame();
    EXPECT_GE(b3->iceTransforms.size(), 3u);
    EXPECT_TRUE(b3->gray && !b3->gray->activeSelf());
    EXPECT_TRUE(b3->enabled());
}

}  // namespace
