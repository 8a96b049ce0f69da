#include "levels/Transpoint.h"

#include <gtest/gtest.h>

#include "game/levels/LevelsFixture.h"
#include "levels/TranspointOne.h"
#include "platform/physics/BoxCollider.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

// What passing an exit did, read back after the scene switch it starts.
struct ExitCase {
    const char* name;
    bool last;  // the final exit (TranspointOne) rather than a Transpoint
    const char* sceneAfter;
    int stageAfter;  // the stage counter once the exit has fired (it was 2 before)
    bool recordStored;
};

std::ostream& operator<<(std::ostream& os, const ExitCase& c) { return os << c.name; }

class Exits : public test::LevelWorld, public testing::WithParamInterface<ExitCase> {
protected:
    plat::SceneObject* exit = nullptr;
    plat::SceneObject* walker = nullptr;
    plat::SceneObject* enemies = nullptr;

    Exits() {
        GameManager::UpStageLevel();
        flow->i = 1;
        world.scenes().loadNow("B");
        enemies = world.findByName("Enemy");
        exit = world.createObject("Exit");
        exit->transform().setPosition({0, 0, 15});
        auto* volume = exit->addComponent<plat::BoxCollider>();
        volume->size = {3, 2, 1};
        volume->isTrigger = true;
        if (GetParam().last) exit->addComponent<TranspointOne>();
        else exit->addComponent<Transpoint>();
        // The hero's body: a collider on the player controller's own object.
        hero = &spawnPlayer();
        walker = hero->sceneObject().parent();
        walker->addComponent<plat::BoxCollider>()->size = {1, 1, 1};
    }
    CharacterState* hero = nullptr;
    bool fired() const {
        if (GetParam().last) return exit->component<TranspointOne>()->next;
        return exit->component<Transpoint>()->next;
    }
    void walkIn() {
        walker->transform().setPosition({0, 0, 15});
        frames(2);
    }
    void walkOut() {
        walker->transform().setPosition({0, 0, 0});
        frames(2);
    }
};

TEST_P(Exits, FireOnceOnlyAfterTheLevelHasOpened) {
    hero->setAttack(5);
    world.createObject("Ninja", &enemies->transform());
    frame();  // the open check runs after the frame's physics steps: closed from here on
    walkIn();
    EXPECT_FALSE(fired()) << "closed: the entry does nothing";
    EXPECT_EQ(active(), "B");
    walkOut();

    world.destroy(enemies->child(0));
    frames(2);
    ASSERT_TRUE(flow->open);
    walkIn();
    EXPECT_TRUE(fired()) << "the exit stayed armed for a later entry";
    ASSERT_TRUE(until(GetParam().sceneAfter));
    EXPECT_EQ(GameManager::GetCurStageLevel(), GetParam().stageAfter);
    EXPECT_EQ(plat::Prefs::hasKey("Player(Copy)"), GetParam().recordStored);
    if (GetParam().recordStored) {
        CharacterState_SO stored;
        save->Load(stored, "Player(Copy)");
        EXPECT_EQ(stored.attack, 1) << "what is saved is the template's record, not the changed one";
        EXPECT_EQ(stored.hp, stored.maxHp);
    }
}

// The exit and the walker are kept through the switch, so they also meet in the next scene,
// which is open too.
TEST_P(Exits, RepeatedEntriesStartOneSceneSwitch) {
    world.surviveLoads(exit);
    world.surviveLoads(walker);
    frame();
    ASSERT_TRUE(flow->open);
    for (int k = 0; k < 6; ++k) {
        walkIn();
        walker->transform().setPosition({0, 0, 0});
        frame();
    }
    EXPECT_EQ(active(), GetParam().sceneAfter);
    EXPECT_TRUE(flow->open);
    EXPECT_EQ(GameManager::GetCurStageLevel(), GetParam().stageAfter) << "fired once";
    EXPECT_EQ(logLinesWith("111"), GetParam().last ? 1 : 0);
}

// What else can reach an open exit: a sword wave (a trigger on the weapon layer), one of the
// hero's own skill balls (a child of the hero), an enemy. None of them moves the game on, and
// the exit stays armed for the hero.
TEST_P(Exits, OnlyTheHeroPasses) {
    frame();
    ASSERT_TRUE(flow->open);
    plat::SceneObject* wave = world.createObject("SwordWave");
    wave->layer = plat::Layers::fromName("PlayerWeapon");
    auto* waveVolume = wave->addComponent<plat::BoxCollider>();
    waveVolume->size = {1, 1, 1};
    waveVolume->isTrigger = true;
    plat::SceneObject* ball = world.createObject("Ball", &walker->transform());
    ball->addComponent<plat::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    ball->transform().setLocalPosition({3, 0, 0});
    plat::SceneObject* ninja = world.createObject("Ninja");  // not under "Enemy": still open
    ninja->layer = plat::Layers::fromName("Enemy");
    ninja->addComponent<plat::BoxCollider>()->size = {1, 1, 1};

    for (plat::SceneObject* stranger : {wave, ball, ninja}) {
        stranger->transform().setPosition({0, 0, 15});
        frames(2);
        EXPECT_FALSE(fired()) << stranger->name << " in the open exit";
        stranger->transform().setPosition({0, 0, -20});
        frames(2);
    }
    EXPECT_EQ(active(), "B");
    EXPECT_EQ(GameManager::GetCurStageLevel(), 2);
    walkIn();
    EXPECT_TRUE(fired()) << "still armed for the hero";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Exits, testing::Values(
    // On to the next scene of the list with the stage raised and a fresh record stored.
    ExitCase{"Transpoint", false, "C", 3, true},
    // Back to the first scene with everything erased: stage 1, no record.
    ExitCase{"TranspointOne", true, "A", 1, false}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
