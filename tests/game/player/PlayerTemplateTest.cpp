/*
 * Loads the shipped player template into a fresh world next to a GameManager and checks the copied
 * hero: its references, layers, tags and trigger volumes, and the timing of its two attack clips.
 * SetUp creates the manager before the hero and then runs one frame, so the test bodies see
 * components that have already had a first step. The first three tests only read that state. The
 * last one plays real attacks through pointer input and then searches the log, which SetUp empties
 * before loading.
 */
#include <gtest/gtest.h>

#include "animation/PlayerAnimMsg.h"
#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/world/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "player/JianQi.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

// One frame at 60 per second, so the 90 frames watched after an attack make 1.5 s.
constexpr float kDt = 1.f / 60;

// The hero as scenes place it: the shipped template, copied into a world with a manager.
struct PlayerTemplate : testing::Test {
    plat::World world;
    JoyStickDemoCharacterController* hero = nullptr;

    void SetUp() override {
        // The log outlives a single test, so lines left by an earlier one would make warned()
        // report them here.
        plat::Log::clearRecent();
        // The manager has to exist before the hero, because the tests expect the hero to be found
        // through GameManager::Instance().
        world.createObject("GameManager")->addComponent<GameManager>();
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate("templates/Player.json", &error);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // hero without checking it again.
        ASSERT_TRUE(t) << error;
        hero = world.instantiate(*t)->component<JoyStickDemoCharacterController>();
        ASSERT_TRUE(hero);
        world.frame(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // Matches by substring, so one line that mentions "animator" for whatever reason is enough to
    // return true.
    static bool warned() {
        for (const std::string& l : plat::Log::recent()) {
            if (l.find("animator") != std::string::npos || l.find("no receiver") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(PlayerTemplate, WiresTheHierarchyTheControllerExpects) {
    EXPECT_EQ(GameManager::Instance()->Player.get(), hero);
    EXPECT_EQ(hero->sceneObject().layer, plat::Layers::fromName("Player"));
    ASSERT_TRUE(hero->state);
    EXPECT_FLOAT_EQ(hero->state->Hp(), hero->state->MaxHp());
    ASSERT_TRUE(hero->_animator);
    EXPECT_TRUE(hero->_animator->controllerData()) << "animators/Hero.json loads";
    for (const char* s : {"PlayerAttack", "PlayerAttack1", "Hit", "Idle", "Run", "Die", "Jump"}) {
        // An index of 0 is a found state; a negative result is what counts as missing.
        EXPECT_GE(hero->_animator->controllerData()->findState(s), 0) << s;
    }
    // Every editor reference is set and points into this copy.
    for (const plat::FieldInfo& f : hero->typeInfo()->ownFields()) {
        // Walks the type's own field table, so a reference field added later is checked without
        // touching this test. Plain values and properties are passed over.
        if (f.kind != plat::FieldKind::Ref || f.isProperty) continue;
        if (f.name == "jianqi" || f.name == "poiEmoji") continue;  // templates
        const plat::Value v = f.get(static_cast<plat::Object*>(hero));
        EXPECT_TRUE(v.is<plat::ObjectView>() && v.as<plat::ObjectView>()) << f.name << " is not set";
    }
    ASSERT_TRUE(hero->jianqi && hero->jianqi->isTemplate());
    EXPECT_TRUE(hero->jianqi->component<JianQi>());
    EXPECT_EQ(hero->jianqi->layer, plat::Layers::fromName("PlayerWeapon"));
    ASSERT_TRUE(hero->poiEmoji && hero->poiEmoji->isTemplate());
}

TEST_F(PlayerTemplate, TheWeaponVolumeIsOnPlayerWeaponAndClosedUntilAnAttack) {
    PlayerAnimMsg* msg = hero->model->sceneObject().component<PlayerAnimMsg>();
    ASSERT_TRUE(msg && msg->weaponCc && msg->ps1 && msg->ps2);
    EXPECT_EQ(msg->Player.get(), hero);
    EXPECT_EQ(msg->weaponCc->sceneObject().layer, plat::Layers::fromName("PlayerWeapon"));
    EXPECT_TRUE(msg->weaponCc->isTrigger);
    EXPECT_FALSE(msg->weaponCc->enabled());
    // Compares addresses: the volume must sit on the very object that the hero scales through wp,
    // not on one that merely stands at the same place.
    EXPECT_EQ(&msg->weaponCc->sceneObject().transform(), hero->wp.get());
}

TEST_F(PlayerTemplate, SkillBallsCarryTheirTagsOnTheirTriggerVolumes) {
    // A pointer to member lets one loop body read three different fields of the same hero.
    struct Ball { plat::Ref<plat::SceneObject> JoyStickDemoCharacterController::*object; const char* tag; };
    for (Ball b : {Ball{&JoyStickDemoCharacterController::fireBall, "FireBall"},
                   Ball{&JoyStickDemoCharacterController::poiBall, "PoiBall"},
                   Ball{&JoyStickDemoCharacterController::thunderBall, "ThunderBall"}}) {
        plat::SceneObject& o = *(hero->*b.object);
        EXPECT_FALSE(o.activeLocally()) << b.tag << " hidden until the skill is taken";
        auto* trigger = o.componentInChildren<plat::SphereCollider>(true);
        ASSERT_TRUE(trigger) << b.tag;
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_EQ(trigger->sceneObject().tag, b.tag);
        EXPECT_NE(trigger->sceneObject().layer, plat::Layers::fromName("Player")) << "not a body hit";
        EXPECT_NE(trigger->sceneObject().layer, plat::Layers::fromName("PlayerWeapon")) << "not a weapon hit";
    }
    EXPECT_EQ(hero->myRotation, hero->fireBall->transform().rotation());
}

TEST_F(PlayerTemplate, BothAttackClipsOpenTheWindowThenCloseItThenResetTheWeapon) {
    PlayerAnimMsg* msg = hero->model->sceneObject().component<PlayerAnimMsg>();
    for (const bool second : {false, true}) {
        // The plain attack has to run first: Attack1 sets a flag that nothing in this test clears,
        // so the second pass plays the other clip.
        if (second) hero->Attack1();
        // Starts from a size other than 1. With scaleSize already at 1 the reset could not be told
        // from no reset.
        hero->scaleSize = 1.3f;
        hero->wp->setLocalScale(glm::vec3(1.3f));
        world.input().queuePointerDown({100, 100});
        // A frame between press and release lets the press be handled on its own.
        frames(1);
        world.input().queuePointerUp();
        frames(1);
        // Open, then closed, then the weapon back to its size, in that order.
        int opened = -1, closed = -1, reset = -1;
        for (int f = 0; f < 90; ++f) {
            frames(1);
            // Each index is stored once, and only after the stage before it was seen. A reset that
            // came too early would be stored in the same frame as the close, for example closed =
            // 40 and reset = 40, and the strict comparison below would fail.
            if (opened < 0 && msg->weaponCc->enabled()) opened = f;
            if (opened >= 0 && closed < 0 && !msg->weaponCc->enabled()) closed = f;
            if (closed >= 0 && reset < 0 && hero->scaleSize == 1) reset = f;
        }
        EXPECT_GE(opened, 0) << (second ? "PlayerAttack1" : "PlayerAttack");
        EXPECT_GT(closed, opened);
        EXPECT_GT(reset, closed);
        EXPECT_EQ(hero->wp->localScale(), hero->tempWeaponScale);
        // Back in Idle within the 90 frames, so the second pass starts from rest.
        EXPECT_TRUE(hero->_animator->currentState().isName("Idle"));
    }
    EXPECT_FALSE(warned()) << "every clip event has its receiver";
}

}  // namespace
