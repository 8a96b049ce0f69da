#include <sstream>

#include "platform/anim/AnimatorSystem.h"
#include "platform/fx/ParticleEffectSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"

#include "platform/physics/PhysicsFixture.h"

using plat::Collider;
using plat::SceneObject;

namespace {

// How the moving side is simulated.
enum class Mover { Static, Kinematic, Dynamic };

struct PathCase {
    const char* name;
    Mover mover;
    bool moverIsTrigger;           // otherwise the fixed side is the trigger
    std::vector<float> x;          // the mover's x at each step; the fixed box spans -0.5..0.5
    std::vector<const char*> hooks;  // expected hooks at each step, in order
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.name; }

class TriggerPath : public test::PhysicsWorld, public testing::WithParamInterface<PathCase> {};

// The fixed box is enabled first, so its side of each pair hears every hook first.
std::vector<std::string> expand(const char* hooks) {
    std::vector<std::string> out;
    std::istringstream words(hooks);
    for (std::string hook; words >> hook;) {
        out.push_back("fixed." + hook + " Mover");
        out.push_back("mover." + hook + " Fixed");
    }
    return out;
}

TEST_P(TriggerPath, HooksFollowTheOverlapStepByStep) {
    const PathCase& c = GetParam();
    SceneObject* fixed = object("Fixed");
    box(fixed, {1, 1, 1}, !c.moverIsTrigger);
    log(fixed, "fixed");
    SceneObject* mover = object("Mover", {c.x[0], 0, 0});
    sphere(mover, 0.25f, c.moverIsTrigger);
    log(mover, "mover");
    if (c.mover != Mover::Static) body(mover, c.mover == Mover::Kinematic, false);

    for (size_t i = 0; i < c.x.size(); ++i) {
        mover->transform().setPosition({c.x[i], 0, 0});
        step();
        EXPECT_EQ(take(), expand(c.hooks[i])) << "step " << i << " at x = " << c.x[i];
    }
}

// Rows per path, then per kind of mover. Edges: the sphere (radius 0.25) overlaps the box
// while |x| < 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, TriggerPath, testing::Values(
    PathCase{"ThroughStatic", Mover::Static, false, {3, 0.5f, 0, -0.5f, -3}, {"", "enter stay", "stay", "stay", "exit"}},
    PathCase{"ThroughKinematic", Mover::Kinematic, false, {3, 0.5f, 0, -0.5f, -3}, {"", "enter stay", "stay", "stay", "exit"}},
    PathCase{"ThroughDynamic", Mover::Dynamic, false, {3, 0.5f, 0, -0.5f, -3}, {"", "enter stay", "stay", "stay", "exit"}},
    PathCase{"MovingTriggerThroughStatic", Mover::Static, true, {3, 0.5f, -3}, {"", "enter stay", "exit"}},
    PathCase{"MovingTriggerOnKinematicBody", Mover::Kinematic, true, {3, 0.5f, -3}, {"", "enter stay", "exit"}},
    // Leaving and coming back is a new overlap with a new enter.
    PathCase{"BackAgain", Mover::Kinematic, false, {0, 3, 0, 0}, {"enter stay", "exit", "enter stay", "stay"}},
    // Created overlapping: enter on the first step.
    PathCase{"StartsInside", Mover::Static, false, {0, 0}, {"enter stay", "stay"}},
    // Triggers are sampled at steps: a jump clean over the box is never seen.
    PathCase{"JumpsOverBetweenSteps", Mover::Dynamic, false, {3, -3, 3}, {"", "", ""}},
    PathCase{"JustOutside", Mover::Static, false, {0.8f, -0.8f}, {"", ""}},
    PathCase{"JustInside", Mover::Static, false, {0.72f, -0.72f}, {"enter stay", "stay"}}));

struct TriggerContacts : test::PhysicsWorld {
    SceneObject* trigger = nullptr;
    SceneObject* visitor = nullptr;
    Collider* visitorCollider = nullptr;

    // A static trigger box and a solid sphere on a kinematic body, overlapping.
    void overlapping() {
        trigger = object("Trigger");
        box(trigger, {2, 2, 2}, true);
        log(trigger, "trigger");
        visitor = object("Visitor");
        visitorCollider = sphere(visitor, 0.5f);
        log(visitor, "visitor");
        body(visitor, true);
        step();
        ASSERT_EQ(take(), (std::vector<std::string>{"trigger.enter Visitor", "visitor.enter Trigger",
                                                    "trigger.stay Visitor", "visitor.stay Trigger"}));
    }
};

TEST_F(TriggerContacts, TwoSolidCollidersNeverReport) {
    SceneObject* a = object("A");
    box(a);
    log(a, "a");
    SceneObject* b = object("B", {0.2f, 0, 0});
    box(b);
    log(b, "b");
    body(b, true);
    step(3);
    EXPECT_TRUE(journal().empty());
}

TEST_F(TriggerContacts, StaticTriggerAndStaticColliderReport) {
    // Neither side has a body: game code moves such objects (a projectile, a hazard).
    SceneObject* hazard = object("Hazard", {5, 0, 0});
    sphere(hazard, 0.5f, true);
    log(hazard, "hazard");
    SceneObject* wall = object("Wall");
    box(wall);
    step();
    EXPECT_TRUE(take().empty());
    hazard->transform().setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"hazard.enter Wall", "hazard.stay Wall"}));
}

// Every way a collider leaves the simulation during an overlap ends it at once with one exit
// to each object still in the game, and a collider that comes back while still overlapping
// enters again on the next step.
struct LeaveCase {
    const char* name;
    void (*leave)(SceneObject& visitor, Collider& c);
    void (*comeBack)(SceneObject& visitor, Collider& c);  // null: gone for good
    bool visitorHearsExit;  // its object is still active
};

std::ostream& operator<<(std::ostream& os, const LeaveCase& c) { return os << c.name; }

class TriggerLeave : public TriggerContacts, public testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeave, ExitsAtOnceAndEntersAgainOnReturn) {
    const LeaveCase& c = GetParam();
    overlapping();
    c.leave(*visitor, *visitorCollider);
    std::vector<std::string> exits{"trigger.exit Visitor"};
    if (c.visitorHearsExit) exits.push_back("visitor.exit Trigger");
    EXPECT_EQ(take(), exits) << "the exit comes at once, to the objects still in the game";
    step(2);
    EXPECT_TRUE(take().empty()) << "no stay or exit once gone";
    if (!c.comeBack) {
        EXPECT_EQ(plat::World::current().system<plat::PhysicsSystem>().overlapCount(), 0);
        return;
    }
    c.comeBack(*visitor, *visitorCollider);
    EXPECT_TRUE(journal().empty()) << "the enter waits for the next step";
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.enter Visitor", "visitor.enter Trigger",
                                                "trigger.stay Visitor", "visitor.stay Trigger"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerLeave, testing::Values(
    LeaveCase{"ColliderDisabled", [](SceneObject&, Collider& c) { c.setEnabled(false); },
              [](SceneObject&, Collider& c) { c.setEnabled(true); }, true},
    LeaveCase{"ObjectDeactivated", [](SceneObject& o, Collider&) { o.setActive(false); },
              [](SceneObject& o, Collider&) { o.setActive(true); }, false},
    LeaveCase{"ParentDeactivated",
              [](SceneObject& o, Collider&) {
                  // Moved under a parent first, then the parent goes.
                  SceneObject* p = o.world().createObject("Holder");
                  o.transform().setParent(&p->transform());
                  o.world().frame(0.02f);
                  test::TriggerLog::journal().clear();
                  p->setActive(false);
              },
              [](SceneObject& o, Collider&) { o.parent()->setActive(true); }, false},
    LeaveCase{"ObjectDestroyed", [](SceneObject& o, Collider&) {
                  o.world().destroy(&o);
                  o.world().flushDestroys();
              }, nullptr, false},
    LeaveCase{"ColliderDestroyed", [](SceneObject& o, Collider& c) {
                  o.world().destroy(&c);
                  o.world().flushDestroys();
              }, nullptr, true}));

TEST_F(TriggerContacts, OffAndOnWithinOneFrameStillEntersAgain) {
    overlapping();
    visitorCollider->setEnabled(false);
    visitorCollider->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.exit Visitor", "visitor.exit Trigger"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.enter Visitor", "visitor.enter Trigger",
                                                "trigger.stay Visitor", "visitor.stay Trigger"}));
}

TEST_F(TriggerContacts, DestroyedInAStepHookIsGoneAtTheEndOfTheFrame) {
    // A projectile that removes itself on its first contact.
    struct SelfDestroy : plat::Behaviour {
        int enters = 0;
        void onContactBegin(Collider&) override {
            ++enters;
            destroy(&sceneObject());
        }
    };
    trigger = object("Trigger");
    box(trigger, {2, 2, 2}, true);
    log(trigger, "trigger");
    SceneObject* shot = object("Shot");
    sphere(shot, 0.5f);
    shot->addComponent<SelfDestroy>();
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.enter Shot", "trigger.stay Shot", "trigger.exit Shot"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerContacts, ColliderSwitchedOffByAnEnterHookGetsNoStayAndExitsAfterTheHooks) {
    // A weapon volume that closes on its first hit.
    struct CloseOnHit : plat::Behaviour {
        Collider* own = nullptr;
        void onContactBegin(Collider&) override { own->setEnabled(false); }
    };
    SceneObject* weapon = object("Weapon");
    auto* volume = box(weapon, {1, 1, 1}, true);
    weapon->addComponent<CloseOnHit>()->own = volume;
    log(weapon, "weapon");
    SceneObject* a = object("EnemyA", {0.3f, 0, 0});
    sphere(a, 0.3f);
    log(a, "a");
    SceneObject* b = object("EnemyB", {-0.3f, 0, 0});
    sphere(b, 0.3f);
    log(b, "b");
    step();
    // The first enter closes the volume: the enemy never hears of it, the second pair is
    // never entered, and the weapon's side hears its one enter end.
    EXPECT_EQ(take(), (std::vector<std::string>{"weapon.enter EnemyA", "weapon.exit EnemyA"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerContacts, DisabledBehavioursHearNothingButStillCount) {
    overlapping();
    auto* quiet = visitor->component<test::TriggerLog>();
    quiet->setEnabled(false);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.stay Visitor"}));
    quiet->setEnabled(true);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.stay Visitor", "visitor.stay Trigger"}))
        << "the overlap went on: a stay, not a new enter";
}

TEST_F(TriggerContacts, ChildCollidersReportToTheirObjectAndToTheirBodysObject) {
    // An enemy: a body on the root, a solid capsule on the root and a trigger weapon on a
    // grandchild; the player's capsule stands in front of the weapon.
    SceneObject* enemy = object("Enemy", {0, 1, 0});
    body(enemy, true);
    capsule(enemy, 0.4f, 2);
    log(enemy, "enemy");
    SceneObject* hand = object("Hand", {0, 1, 0.5f}, enemy);
    SceneObject* weapon = object("Weapon", {0, 1, 1}, hand);
    box(weapon, {0.5f, 0.5f, 0.5f}, true);
    log(weapon, "weapon");
    SceneObject* player = object("Player", {0, 1, 1.5f});
    capsule(player, 0.4f, 2);
    log(player, "player");
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"weapon.enter Player", "enemy.enter Player", "player.enter Weapon",
                                                "weapon.stay Player", "enemy.stay Player", "player.stay Weapon"}))
        << "the weapon and the enemy's own capsule overlap too, but parts of one body never report";
    EXPECT_EQ(weapon->component<plat::BoxCollider>()->attachedRigidBody(), enemy->component<plat::RigidBody>());
    EXPECT_EQ(player->component<plat::CapsuleCollider>()->attachedRigidBody(), nullptr);
}

TEST_F(TriggerContacts, ChildOfABodylessParentIsStaticAndReportsOnlyToItself) {
    SceneObject* pad = object("Pad");
    log(pad, "pad");
    SceneObject* zone = object("Zone", {0, 0, 0}, pad);
    box(zone, {2, 1, 2}, true);
    log(zone, "zone");
    SceneObject* visitor = object("Visitor", {0, 0.2f, 0});
    sphere(visitor, 0.3f);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.enter Visitor", "zone.stay Visitor"}));
}

TEST_F(TriggerContacts, ReparentingUnderABodyHandsTheColliderToIt) {
    // An arrow stuck into a character goes with the character's body from then on.
    SceneObject* character = object("Character");
    body(character, true);
    log(character, "character");
    SceneObject* arrow = object("Arrow", {5, 0, 0});
    auto* shaft = box(arrow, {0.1f, 0.1f, 1}, true);
    SceneObject* stone = object("Stone", {5, 0, 0.3f});
    sphere(stone, 0.2f);
    step();
    take();
    arrow->transform().setParent(&character->transform());
    arrow->transform().setPosition({0, 0, 0});
    stone->transform().setPosition({0, 0, 0.3f});
    step();
    EXPECT_EQ(shaft->attachedRigidBody(), character->component<plat::RigidBody>());
    EXPECT_EQ(take(), (std::vector<std::string>{"character.enter Stone", "character.stay Stone"}));
}

TEST_F(TriggerContacts, ReparentingAnAncestorHandsTheColliderOverToo) {
    // A quiver with an arrow in it is picked up: the arrow's collider is two levels down.
    SceneObject* character = object("Character");
    body(character, true);
    log(character, "character");
    SceneObject* quiver = object("Quiver", {5, 0, 0});
    SceneObject* arrow = object("Arrow", {5, 0, 0}, quiver);
    auto* shaft = box(arrow, {0.1f, 0.1f, 1}, true);
    step();
    EXPECT_EQ(shaft->attachedRigidBody(), nullptr);
    quiver->transform().setParent(&character->transform());
    SceneObject* stone = object("Stone", {5, 0, 0.3f});
    sphere(stone, 0.2f);
    step();
    EXPECT_EQ(shaft->attachedRigidBody(), character->component<plat::RigidBody>());
    EXPECT_EQ(take(), (std::vector<std::string>{"character.enter Stone", "character.stay Stone"}));
    quiver->transform().setParent(nullptr);
    step();
    EXPECT_EQ(shaft->attachedRigidBody(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"character.exit Stone"})) << "handed back: the body's object hears the end";
}

TEST_F(TriggerContacts, CollisionMatrixSilencesALayerPairUntilSwitchedBack) {
    SceneObject* hazard = object("Hazard", {0, 0, 0}, nullptr, "Trigger");
    box(hazard, {2, 2, 2}, true);
    log(hazard, "hazard");
    SceneObject* enemy = object("Enemy", {0, 0, 0}, nullptr, "Enemy");
    sphere(enemy, 0.5f);
    SceneObject* player = object("Player", {0.5f, 0, 0}, nullptr, "Player");
    sphere(player, 0.5f);
    plat::Physics::setLayerCollision("Trigger", "Enemy", false);
    EXPECT_FALSE(plat::Physics::layersCollide(plat::Layers::fromName("Enemy"), plat::Layers::fromName("Trigger")));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"hazard.enter Player", "hazard.stay Player"}));
    plat::Physics::setLayerCollision("Enemy", "Trigger", true);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"hazard.enter Enemy", "hazard.stay Enemy", "hazard.stay Player"}));
}

TEST_F(TriggerContacts, ChangingLayerIntoASilencedPairExits) {
    plat::Physics::setLayerCollision("Trigger", "Enemy", false);
    overlapping();
    trigger->layer = plat::Layers::fromName("Trigger");
    visitor->layer = plat::Layers::fromName("Enemy");
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"trigger.exit Visitor", "visitor.exit Trigger"}));
}

TEST_F(TriggerContacts, UnknownLayerNameIsLoggedAndChangesNothing) {
    bool before[plat::Layers::kCount][plat::Layers::kCount];
    for (int a = 0; a < plat::Layers::kCount; ++a)
        for (int b = 0; b < plat::Layers::kCount; ++b) before[a][b] = plat::Physics::layersCollide(a, b);
    plat::Physics::setLayerCollision("Enemy", "Enemies", false);
    EXPECT_TRUE(logged("unknown layer \"Enemies\""));
    for (int a = 0; a < plat::Layers::kCount; ++a) {
        for (int b = 0; b < plat::Layers::kCount; ++b) EXPECT_EQ(plat::Physics::layersCollide(a, b), before[a][b]);
    }
}

// The project's matrix: everything meets everything, except that enemy weapons meet only the
// hero's layer (a crowd of swinging enemies makes no pairs among itself).
TEST_F(TriggerContacts, EnemyWeaponsMeetOnlyThePlayerLayer) {
    const int weapon = plat::Layers::fromName("EnemyWeapon");
    ASSERT_GE(weapon, 0);
    for (int a = 0; a < plat::Layers::kCount; ++a) {
        EXPECT_EQ(plat::Physics::layersCollide(weapon, a), a == plat::Layers::fromName("Player")) << a;
        for (int b = 0; b < plat::Layers::kCount; ++b)
            if (a != weapon && b != weapon) EXPECT_TRUE(plat::Physics::layersCollide(a, b)) << a << " " << b;
    }
    SceneObject* sword = object("Sword");
    sword->layer = weapon;
    box(sword, {1, 1, 1}, true);
    log(sword, "sword");
    SceneObject* ninja = object("Ninja", {0.2f, 0, 0});
    ninja->layer = plat::Layers::fromName("Enemy");
    sphere(ninja, 0.5f);
    step();
    EXPECT_TRUE(take().empty()) << "a sword in another enemy's body makes no contact";
    SceneObject* hero = object("Hero", {-0.2f, 0, 0});
    hero->layer = plat::Layers::fromName("Player");
    sphere(hero, 0.5f);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"sword.enter Hero", "sword.stay Hero"}));
}

TEST_F(TriggerContacts, HooksRunInEnableOrderRunAfterRun) {
    // Three visitors enabled in the order C, A, B into one trigger.
    SceneObject* zone = object("Zone");
    box(zone, {4, 4, 4}, true);
    log(zone, "zone");
    for (const char* name : {"C", "A", "B"}) sphere(object(name, {name[0] - 'B' + 0.f, 0, 0}), 0.3f);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.enter C", "zone.stay C", "zone.enter A", "zone.stay A",
                                                "zone.enter B", "zone.stay B"}));
}

}  // namespace

namespace {

// Engine services are made on first use, which may well be inside a trigger hook (the first
// tween of a run started by a hit): the frame carries on with the new service in its list.
struct LateService : plat::System {
    static int& animated() {
        static int n = 0;
        return n;
    }
    void animate(float) override { ++animated(); }
};

TEST_F(TriggerContacts, AHookMayMakeTheFirstOfAnEngineService) {
    struct Maker : plat::Behaviour {
        void onContactBegin(Collider&) override {
            // Enough new services to make the world's list grow, whatever its capacity.
            world().system<LateService>();
            world().system<plat::TweenSystem>();
            world().system<plat::ParticleEffectSystem>();
            world().system<plat::AnimatorSystem>();
        }
    };
    LateService::animated() = 0;
    overlapping();
    SceneObject* other = object("Maker");
    sphere(other, 0.5f, true);
    other->addComponent<Maker>();
    step();
    EXPECT_EQ(LateService::animated(), 1) << "the service made in the physics step animates in the same frame";
    step();
    EXPECT_EQ(LateService::animated(), 2);
}

}  // namespace
