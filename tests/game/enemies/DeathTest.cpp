#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "game/enemies/Kinds.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Haptics.h"

namespace {

using test::Kind;

// What differs per kind in dying and going.
struct DeathCase {
    Kind kind;
    int piecesShown;        // gray pieces shown at death (-1: every one)
    float push;             // velocity change of the pieces per unit of forceDir (0: none)
    bool pushesItself;      // its own body gets forceDir × push
    bool releasesFreeze;    // the position freeze comes off
    bool hidesBar;          // the health bar goes at death (else it stays until removal)
    bool hidesBody;         // body parts hidden, blood spawned
    bool agentOff;          // the navigation agent is switched off
    bool closesWeapon;      // the weapon collider is disabled
    float removedAfter;     // seconds from death to the object leaving "Enemy"
    bool piecesDetached;    // the pieces go to the scene root at removal and shrink away
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.kind.name; }

class EnemyDeath : public test::Arena, public testing::TestWithParam<DeathCase> {
protected:
    plat::Ref<plat::SceneObject> enemy;
    plat::Behaviour* kindComp = nullptr;
    std::vector<plat::Ref<plat::SceneObject>> pieces;

    void SetUp() override {
        enemy = spawn(kind().templatePath(), {0, 0, 30});
        ASSERT_TRUE(enemy);
        frame();
        plat::Haptics::resetCount();
        // The pieces as the template lays them out: every child whose name starts "Gray".
        for (int i = 0; i < enemy->childCount(); ++i)
            if (enemy->child(i)->name.rfind("Gray", 0) == 0) pieces.push_back(enemy->child(i));
        playerStats->setHp(50);
        playerStats->setBloodthirstyv(true);
        playerStats->setBloodthirstyValue(2);
    }
    const Kind& kind() const { return GetParam().kind; }
    CharacterState& cs() { return kind().cs(*enemy); }
    void killWithWeapon() {
        plat::SceneObject* sword = world.createObject("Sword");
        sword->layer = plat::Layers::fromName("PlayerWeapon");
        sword->transform().setPosition({0, 1, 28});
        playerStats->setAttack(100);
        kind().hit(*enemy, *sword);
    }
    plat::SceneObject* named(const char* n) { return enemy->findChild(n); }
    int bloodAtRoot() {
        int n = 0;
        for (plat::SceneObject* r : world.roots()) n += r->name == "Blood";
        return n;
    }
};

TEST_P(EnemyDeath, DeathStepRunsOnceWithTheKindsSteps) {
    const DeathCase& c = GetParam();
    killWithWeapon();
    const auto dir = kind().forceDir(*enemy);
    kind().anim(*enemy).resetTrigger("die");
    plat::Haptics::resetCount();
    frame();
    EXPECT_TRUE(kind().isDie(*enemy));
    const plat::Animator& a = kind().anim(*enemy);
    EXPECT_TRUE(a.getBool("die") || a.currentState().isName("Die") || a.nextState().isName("Die"))
        << "die is set (or already taken)";
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    EXPECT_FLOAT_EQ(playerStats->Hp(), 52) << "life steal once";

    const int shown = c.piecesShown < 0 ? int(pieces.size()) : c.piecesShown;
    for (int i = 0; i < int(pieces.size()); ++i) {
        EXPECT_EQ(pieces[i]->activeLocally(), i < shown) << "piece " << i;
        auto* body = pieces[i]->component<plat::RigidBody>();
        if (i < shown && c.push > 0) {
            ASSERT_TRUE(body && dir);
            EXPECT_NEAR(glm::distance(body->velocity(), *dir * c.push), 0, 1e-3f) << "piece " << i;
        } else if (body) {
            EXPECT_EQ(body->velocity(), glm::vec3(0)) << "piece " << i;
        }
    }
    if (auto* rb = enemy->component<plat::RigidBody>()) {
        if (c.releasesFreeze) EXPECT_EQ(rb->constraints & plat::RigidBody::kFreezePosition, 0);
        if (c.pushesItself) {
            EXPECT_NEAR(glm::distance(rb->velocity(), *dir * c.push), 0, 1e-3f);
        } else {
            EXPECT_EQ(rb->velocity(), glm::vec3(0));
        }
    }
    EXPECT_EQ(named("HpBar")->activeLocally(), !c.hidesBar);
    EXPECT_EQ(named("Model")->activeLocally(), !c.hidesBody);
    EXPECT_EQ(bloodAtRoot(), c.hidesBody ? 1 : 0);
    if (auto* nav = enemy->component<plat::NavAgent>()) {
        EXPECT_EQ(nav->enabled(), !c.agentOff);
        EXPECT_EQ(nav->speed, 0);
    }
    if (c.closesWeapon) {
        auto* w = enemy->componentInChildren<plat::CapsuleCollider>(true);
        std::vector<plat::CapsuleCollider*> caps;
        enemy->componentsInChildren(caps, true);
        for (auto* cap : caps)
            if (cap->isTrigger) EXPECT_FALSE(cap->enabled()) << "weapon volume closed";
        (void)w;
    }

    // Nothing more happens on later frames: one pulse, one life steal.
    frame();
    frame();
    EXPECT_EQ(plat::Haptics::pulseCount(), 1);
    EXPECT_FLOAT_EQ(playerStats->Hp(), 52);
}

TEST_P(EnemyDeath, RemovalTimingAndWhatBecomesOfThePieces) {
    const DeathCase& c = GetParam();
    killWithWeapon();
    frame();  // the death step
    ASSERT_TRUE(kind().isDie(*enemy));
    seconds(1.95f);
    EXPECT_EQ(enemies->childCount(), 1);
    EXPECT_TRUE(enemy->activeLocally());
    seconds(c.removedAfter - 1.95f - 0.05f);
    EXPECT_EQ(enemies->childCount(), 1) << "still a child just before " << c.removedAfter << " s";
    seconds(0.1f);
    EXPECT_EQ(enemies->childCount(), 0) << "gone just after " << c.removedAfter << " s";
    EXPECT_FALSE(enemy);

    for (auto& p : pieces) {
        if (!c.piecesDetached) {
            EXPECT_FALSE(p) << "the pieces go with the enemy";
            continue;
        }
        ASSERT_TRUE(p) << "detached pieces are never destroyed";
        EXPECT_EQ(p->parent(), nullptr);
    }
    if (c.piecesDetached) {
        seconds(2.1f);
        for (auto& p : pieces) {
            EXPECT_FALSE(p->activeLocally()) << "hidden once shrunk to nothing";
            EXPECT_NEAR(glm::length(p->transform().localScale()), 0, 1e-4f);
        }
    }
}

// The hidden body stays where it fell until removal, and its own solid volume is out of
// every contact; only the pieces fly. (Boss1's body once glided off and rose for its last
// two seconds, its capsule sweeping through the arena.)
TEST_P(EnemyDeath, DeadBodyStaysWhereItFell) {
    killWithWeapon();
    const glm::vec3 fell = enemy->transform().position();
    frame();  // the death step
    ASSERT_TRUE(kind().isDie(*enemy));
    seconds(1.9f);
    EXPECT_NEAR(glm::distance(enemy->transform().position(), fell), 0, 0.01f);
    if (kind().name == std::string("Boss1")) {
        EXPECT_FALSE(enemy->component<plat::CapsuleCollider>()->enabled()) << "its volume touches nothing";
        const plat::SceneObject* piece = pieces.front().get();
        EXPECT_GT(glm::distance(piece->transform().position(), fell), 1) << "the debris still flies";
    }
}

TEST_P(EnemyDeath, BurnsGoOnAfterDeathWithoutPayingUntilRemoval) {
    playerStats->setFireBallDam(1);
    kind().fire(*enemy) = true;
    frame();  // the burn starts: first tick pays
    EXPECT_TRUE(kind().isFire(*enemy));
    const float paid = playerStats->Exp();
    EXPECT_GT(paid, 0);
    cs().setHp(0.5f);
    seconds(0.5f);
    killWithWeapon();
    const float afterKill = playerStats->Exp();
    const float hpAfterKill = cs().Hp();
    seconds(0.6f);  // the second tick, on a dead enemy
    EXPECT_FLOAT_EQ(playerStats->Exp(), afterKill) << "no experience from a dead enemy's ticks";
    EXPECT_LT(cs().Hp(), std::max(hpAfterKill, -1.f) + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyDeath, testing::Values(
    //        kind              shown push self  free  bar   body  agent weapon removed detach
    DeathCase{test::ninja(),         -1, 5, false, true,  true,  true,  true,  true,  2.1f, true},
    // Boss1's pieces fly, its own hidden body stays put (see DeadBodyStaysWhereItFell).
    DeathCase{test::boss1(),         -1, 5, false, false, true,  true,  true,  true,  2.1f, true},
    DeathCase{test::boss2(),          5, 0, false, false, true,  false, false, true,  2.1f, false},
    DeathCase{test::archer(),        -1, 5, false, false, true,  true,  false, false, 2.1f, true},
    DeathCase{test::thunderMaster(), -1, 3, false, false, false, true,  true,  false, 2.1f, true},
    DeathCase{test::boss3(),          1, 0, false, false, true,  false, false, false, 2.0f, false}),
    [](const auto& info) { return info.param.kind.name; });

}  // namespace

namespace {

TEST(EnemyDeathBoss2, ShowsExactlyTheFirstFivePiecesWhateverTheListHolds) {
    test::Arena a;
    plat::SceneObject* e = a.spawn("templates/Boss2.json", {0, 0, 30});
    a.frame();
    Boss2& b = *e->component<Boss2>();
    for (int i = 0; i < 2; ++i) {
        plat::SceneObject* extra = a.world.createObject("Extra", &e->transform());
        extra->setActive(false);
        b.gray.push_back(extra);
    }
    b.cs->setHp(0);
    a.frame();
    ASSERT_TRUE(b.isDie);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b.gray[i]->activeLocally(), i < 5) << "piece " << i;
}

}  // namespace
