// Which Bullet objects go to the broadphase's mover tree, as chosen from the project's
// collision matrix when a world starts: the enemies' weapons (a trigger layer meeting only
// the hero's) and every moving solid on a layer those weapons do not meet. A world that
// started with every layer meeting every other would keep the weapons in the plain tree,
// where a crowd's swords are tested against every capsule round them each step.
#include "PhysicsFixture.h"

#include "platform/physics/PhysicsSystem.h"

namespace {

using test::PhysicsWorld;

class MoverTree : public PhysicsWorld {
public:
    int movers() { return world.system<plat::PhysicsSystem>().moverCount(); }

    // A kinematic body with a capsule, on `layer`, and (optionally) a sword: a kinematic
    // trigger on "EnemyWeapon" under it, as an enemy carries one.
    plat::SceneObject* fighter(const char* name, const char* layer, glm::vec3 at, bool sword) {
        plat::SceneObject* o = object(name, at, nullptr, layer);
        body(o, true, false);
        capsule(o, 0.4f, 1.9f);
        if (sword) {
            plat::SceneObject* w = object(std::string(name) + "Sword", {0.5f, 0, 0}, o, "EnemyWeapon");
            capsule(w, 0.3f, 1, true);
            body(w, true, false);
        }
        return o;
    }
};

TEST_F(MoverTree, TheProjectsMatrixPutsEnemiesAndTheirSwordsThereAndKeepsTheHeroOut) {
    using plat::Layers;
    ASSERT_FALSE(plat::Physics::layersCollide(Layers::fromName("EnemyWeapon"), Layers::fromName("Enemy")));
    ASSERT_TRUE(plat::Physics::layersCollide(Layers::fromName("EnemyWeapon"), Layers::fromName("Player")));
    ground();
    fighter("A", "Enemy", {0, 1, 0}, true);
    fighter("B", "Enemy", {0.3f, 1, 0}, true);
    fighter("Hero", "Player", {3, 1, 0}, false);
    step();
    EXPECT_EQ(movers(), 4);  // two capsules, two swords; not the hero, not the ground

    // A matrix in which swords meet swords sends them back to the plain tree (two of them
    // in the mover tree would never be paired); with no trigger layer there, every moving
    // solid joins, the hero's too.
    plat::Physics::setLayerCollision("EnemyWeapon", "EnemyWeapon", true);
    step();
    EXPECT_EQ(movers(), 3);
    plat::Physics::setLayerCollision("EnemyWeapon", "EnemyWeapon", false);
    step();
    EXPECT_EQ(movers(), 4);
}

TEST_F(MoverTree, ASwordInTheMoverTreeStillReportsTheHeroAndNeverTheCrowd) {
    ground();
    plat::SceneObject* a = fighter("A", "Enemy", {0, 1, 0}, true);
    fighter("B", "Enemy", {0.5f, 1, 0}, false);  // the sword's box lies on B
    plat::SceneObject* hero = fighter("Hero", "Player", {5, 1, 0}, false);
    log(&a->transform().child(0)->sceneObject(), "sword");
    step(2);
    ASSERT_EQ(movers(), 3);
    EXPECT_TRUE(take().empty());
    hero->transform().setPosition({0.6f, 1, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"sword.enter Hero", "sword.stay Hero"}));
    step();
    EXPECT_EQ(take(), std::vector<std::string>{"sword.stay Hero"});
    hero->transform().setPosition({5, 1, 0});
    step();
    EXPECT_EQ(take(), std::vector<std::string>{"sword.exit Hero"});
}

}  // namespace
