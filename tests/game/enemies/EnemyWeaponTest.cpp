/*
 * Calls the enemy weapon's touch handler directly, without physics, and then checks the player's
 * health, the hit effect and the hit animation. A table covers a player who is idle, attacking,
 * killed by the hit or already dead, and a collider that is not the player. A separate test checks
 * where the effect appears and which way it faces.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "enemies/EnemyWeapon.h"

namespace {

struct WeaponCase {
    const char* name;
    float playerHp;
    // An attack in progress keeps the player from fading to "Hit", but the damage and the effect
    // still come.
    bool attacking;
    bool playerDead;
    const char* otherLayer;
    // The owner's attack is 5, so 50 becomes 45 and 5 becomes 0. In the rows where the touch must
    // do nothing it stays at 50.
    float hpAfter;
    bool crossFade;
    bool effect;
};

void PrintTo(const WeaponCase& c, std::ostream* os) { *os << c.name; }

class EnemyWeaponTouch : public test::Arena, public testing::TestWithParam<WeaponCase> {};

TEST_P(EnemyWeaponTouch, DealsTheOwnersAttackWithReactionAndEffectWhileThePlayerSurvives) {
    const auto c = GetParam();
    if (c.attacking) playerAttacks();
    plat::SceneObject* effect = world.createObject("HitEffect");
    effect->setActive(false);
    player->hitEffect = effect;
    plat::SceneObject* owner = world.createObject("Owner");
    auto* ownerStats = owner->addComponent<CharacterState>();
    auto rec = std::make_shared<CharacterState_SO>();
    rec->maxHp = rec->hp = 10;
    // Equals the player's health in the "Lethal" row, so that row tests the edge where health
    // lands exactly on 0.
    rec->attack = 5;
    ownerStats->characterStateSo_Temp = rec;
    plat::SceneObject* blade = world.createObject("Blade", &owner->transform());
    blade->transform().setPosition({0, 1, 1});
    auto* w = blade->addComponent<EnemyWeapon>();
    w->cs = ownerStats;
    frame();
    // Set after the frame, so nothing that start-up does can overwrite the values of the row.
    playerStats->setHp(c.playerHp);
    player->isDie = c.playerDead;
    const std::string stateBefore(playerAnim->currentState().name);

    plat::SceneObject* other = &playerObject();
    // For any other layer a separate object is touched, and the player must come out unchanged.
    if (std::string(c.otherLayer) != "Player") {
        other = world.createObject("Other");
        other->layer = plat::Layers::fromName(c.otherLayer);
    }
    w->Touch(*other, other->transform().position());
    EXPECT_FLOAT_EQ(playerStats->Hp(), c.hpAfter);
    EXPECT_EQ(effect->activeLocally(), c.effect);
    frame();  // a requested cross-fade starts in the animation phase
    // After one frame the fade may still be running, with "Hit" as the next state, or already be
    // over, with "Hit" as the current one. Both count.
    const bool fading = playerAnim->nextState().isName("Hit") || playerAnim->currentState().isName("Hit");
    EXPECT_EQ(fading, c.crossFade) << "was in " << stateBefore;
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyWeaponTouch, testing::Values(
    WeaponCase{"Hit", 50, false, false, "Player", 45, true, true},
    WeaponCase{"WhileAttacking", 50, true, false, "Player", 45, false, true},
    WeaponCase{"Lethal", 5, false, false, "Player", 0, false, false},
    WeaponCase{"DeadPlayer", 50, false, true, "Player", 50, false, false},
    WeaponCase{"NotThePlayer", 50, false, false, "Default", 50, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyWeaponEffect, ShowsTheHitAtTheBladeFacingAwayFromThePlayer) {
    test::Arena a;
    plat::SceneObject* effect = a.world.createObject("HitEffect");
    // Hidden at first, so finding it active later proves that the touch showed it.
    effect->setActive(false);
    a.player->hitEffect = effect;
    plat::SceneObject* blade = a.world.createObject("Blade");
    blade->transform().setPosition({0, 1, 2});
    auto* w = blade->addComponent<EnemyWeapon>();
    w->cs = a.playerStats;  // any stats with an Attack
    a.frame();
    w->Touch(a.playerObject(), {0, 1, 0});
    EXPECT_TRUE(effect->activeLocally());
    EXPECT_NEAR(glm::distance(effect->transform().position(), glm::vec3(0, 1, 2)), 0, 1e-5f);
    // The contact at (0, 1, 0) and the blade at (0, 1, 2) differ only in z, so the direction away
    // from the player is exactly +z.
    EXPECT_NEAR(glm::distance(effect->transform().forward(), glm::vec3(0, 0, 1)), 0, 1e-4f);
}

}  // namespace
