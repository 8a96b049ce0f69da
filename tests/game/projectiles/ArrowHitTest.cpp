/*
 * Checks what happens when projectiles meet the player, using arrows and a magic ball copied from
 * their shipped templates. Some tests let the projectile fly until it hits. Others place an arrow
 * by hand and call onContactBegin themselves, so that distance and facing are exactly known. A
 * contact alone does not wound: the arrow must still be in attack, and its short ray must find the
 * player. The fixture gives the player a body to stick to and a hit effect to show.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/Arena.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "projectiles/Arrow.h"
#include "projectiles/MagicBall.h"

namespace {

// The arena is the first base, so its world and player already exist when this constructor uses
// them.
struct ArrowHits : test::Arena, testing::Test {
    plat::SceneObject* body = nullptr;
    plat::SceneObject* effect = nullptr;

    ArrowHits() {
        // A child of the player, so an arrow attached to it moves along with the player.
        body = world.createObject("Body", &playerObject().transform());
        body->transform().setLocalPosition({0, 1.2f, 0});
        player->hitBodyTran = &body->transform();
        effect = world.createObject("HitEffect");
        // Hidden at the start, so finding it active later proves that a hit showed it.
        effect->setActive(false);
        player->hitEffect = effect;
    }
    plat::Collider& playerCollider() { return *playerObject().component<plat::CapsuleCollider>(); }
    plat::Ref<Arrow> arrowFromTemplate(glm::vec3 at, glm::vec3 facing) {
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate("templates/Arrow.json", &error);
        EXPECT_TRUE(t) << error;
        plat::SceneObject* o = world.instantiate(*t);
        o->transform().setPosition(at);
        // Needs the position set first, because lookAt turns the object from where it stands
        // toward a point. That makes facing a direction, not a target.
        o->transform().lookAt(at + facing);
        return o->component<Arrow>();
    }
};

TEST_F(ArrowHits, ShotArrowSticksIntoAStandingPlayerAndIsGoneTwoSecondsLater) {
    plat::Ref<Arrow> a = arrowFromTemplate({0, 1.5f, 9}, {0, 0, -1});
    // The limit of 300 frames ends the loop if the arrow never hits, and the reference turns false
    // if it is removed early.
    int frames = 0;
    while (a && !a->isHit() && frames++ < 300) frame();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isHit()) << "the arrow came down at " << a->position.z;
    EXPECT_FLOAT_EQ(playerStats->Hp(), 98);
    EXPECT_TRUE(playerAnim->getBool("hit"));
    EXPECT_TRUE(effect->activeLocally());
    EXPECT_EQ(a->transform().parent(), &body->transform());
    EXPECT_FALSE(a->component<plat::Collider>()->enabled()) << "detects nothing more";
    // The reads at 1.9 and 2.1 s after the hit enclose the removal at two seconds.
    seconds(1.9f);
    EXPECT_TRUE(a);
    EXPECT_FLOAT_EQ(playerStats->Hp(), 98) << "hurts once";
    seconds(0.2f);
    EXPECT_FALSE(a);
}

struct ReactionCase {
    const char* name;
    float hpBefore;
    bool attacking;
    bool hitTrigger;
};

class ArrowReaction : public ArrowHits, public testing::WithParamInterface<ReactionCase> {};

TEST_P(ArrowReaction, HitTriggerOnlyForASurvivorWhoIsNotAttacking) {
    const auto c = GetParam();
    // The attack must be running before the contact, since the arrow looks at the player's state
    // at that moment.
    if (c.attacking) playerAttacks();
    playerStats->setHp(c.hpBefore);
    plat::Ref<Arrow> a = arrowFromTemplate({0, 1, -1.5f}, {0, 0, 1});
    // The arrow needs one ordinary frame before the contact. Spending it far away keeps physics
    // from reporting a hit before the one made by hand.
    a->transform().setPosition({0, 1, 20});  // its first frame far off, then brought back
    frame();
    a->transform().setPosition({0, 1, -1.5f});
    a->transform().lookAt({0, 1, 0});
    a->onContactBegin(playerCollider());
    EXPECT_TRUE(a->isHit());
    EXPECT_FLOAT_EQ(playerStats->Hp(), c.hpBefore - 2);
    EXPECT_EQ(playerAnim->getBool("hit"), c.hitTrigger);
    EXPECT_TRUE(effect->activeLocally()) << "the effect shows in every case";
}

// The lethal row starts with exactly the arrow's damage of 2, so health ends at 0 and no hit
// trigger may be set.
INSTANTIATE_TEST_SUITE_P(Cases, ArrowReaction, testing::Values(
    ReactionCase{"Standing", 50, false, true},
    ReactionCase{"Attacking", 50, true, false},
    ReactionCase{"Lethal", 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrowHits, RayThatMissesLeavesTheArrowFlyingAndItCanStillHitLater) {
    plat::Ref<Arrow> a = arrowFromTemplate({0, 1, 20}, {0, 0, 1});
    frame();
    a->transform().setPosition({0, 1, -1.5f});
    a->transform().lookAt({0, 1, -5});  // facing away: the 2-unit ray finds nothing
    a->onContactBegin(playerCollider());
    EXPECT_FALSE(a->isHit());
    // A miss must leave attack on, otherwise the later contacts in this test could not succeed.
    EXPECT_TRUE(a->attack);
    EXPECT_FLOAT_EQ(playerStats->Hp(), 100);
    a->transform().setPosition({0, 1, -2.5f});
    a->transform().lookAt({0, 1, 0});  // 2.1 to the surface: still out of the ray's reach
    a->onContactBegin(playerCollider());
    EXPECT_FALSE(a->isHit());
    // The player's surface is 0.4 from its axis, so it is now 2.3 - 0.4 = 1.9 away and within the
    // 2-unit ray. At 2.5 it was 2.1 and missed.
    a->transform().setPosition({0, 1, -2.3f});
    a->onContactBegin(playerCollider());
    EXPECT_TRUE(a->isHit());
}

TEST_F(ArrowHits, LandedArrowAndOtherLayersHurtNobody) {
    plat::Ref<Arrow> a = arrowFromTemplate({0, 1, 20}, {0, 0, -1});
    frame();
    // Puts the arrow in its landed state while position and facing would otherwise give a hit, so
    // only the flag can be what refuses it.
    a->attack = false;
    a->transform().setPosition({0, 1, -1.5f});
    a->transform().lookAt({0, 1, 0});
    a->onContactBegin(playerCollider());
    EXPECT_FALSE(a->isHit());
    // Back in flight, so the next refusal comes from the other collider and not from the flag.
    a->attack = true;
    plat::SceneObject* crate = world.createObject("Crate");
    auto* box = crate->addComponent<plat::CapsuleCollider>();
    a->onContactBegin(*box);
    EXPECT_FALSE(a->isHit());
    EXPECT_FLOAT_EQ(playerStats->Hp(), 100);
}

TEST_F(ArrowHits, MagicBallPoisonsOnADirectHitAndLeavesNoPool) {
    std::string error;
    const plat::SceneObject* t = world.scenes().loadTemplate("templates/MagicBall.json", &error);
    ASSERT_TRUE(t) << error;
    plat::SceneObject* o = world.instantiate(*t);
    o->transform().setPosition({0, 2.5f, 8});
    plat::Ref<MagicBall> b = o->component<MagicBall>();
    int frames = 0;
    while (b && frames++ < 300) frame();
    EXPECT_FALSE(b);
    // Accepts either flag, since the player's status step may already have turned the request in
    // poisoning into the running isPoi.
    EXPECT_TRUE(player->isPoi || player->poisoning) << "poisoned by the direct hit";
    // The pool would appear as a root object, so looking through the roots is enough to find one.
    for (plat::SceneObject* r : world.roots()) EXPECT_NE(r->name, "Venom") << "no pool on a hit";
}

}  // namespace
