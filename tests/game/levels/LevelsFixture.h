#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "levels/LevelManager.h"
#include "levels/SaveManager.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"
#include "support/TempAssets.h"

namespace test {

constexpr float kDt = 1.f / 60;

// A player template whose numbers differ from every default, so a reset shows.
inline std::shared_ptr<CharacterState_SO> heroTemplate() {
    auto t = std::make_shared<CharacterState_SO>();
    t->name = "Player";
    t->maxHp = 100;
    t->hp = 100;
    t->maxExp = 10;
    t->level = 1;
    t->attack = 1;
    t->speed = 1.5f;
    t->fireBallDam = 1;
    t->poiBallDam = 1;
    t->thunderBallDam = 1;
    t->bloodthirstyValue = 0.2f;
    t->sprintDis = 1;
    return t;
}

// A world with the managers the level flow talks to, a player registered with the game
// manager (its stats on a child, as in the player template), and three small scenes
// "A", "B", "C" in a throw-away assets folder, each with an empty "Enemy" parent and an
// object named after the scene.
struct LevelWorld : testing::Test {
    TempAssets assets;
    plat::World world;
    std::shared_ptr<CharacterState_SO> temp = heroTemplate();
    GameManager* game = nullptr;
    LevelManager* flow = nullptr;
    SaveManager* save = nullptr;

    LevelWorld() {
        plat::Prefs::deleteAll();
        plat::Time::setTimeScale(1);
        plat::Log::clearRecent();
        for (const char* name : {"A", "B", "C"}) {
            assets.write(std::string("scenes/") + name + ".json",
                         std::string(R"({"name": ")") + name + R"(", "objects": [{"name": "Enemy"}, {"name": "In)" +
                             name + R"("}]})");
        }
        std::string error;
        EXPECT_TRUE(world.scenes().loadNow("A", &error)) << error;
        game = world.createObject("GameManager")->addComponent<GameManager>();
        flow = world.createObject("LevelManager")->addComponent<LevelManager>();
        flow->level = {"A", "B", "C"};
        save = world.createObject("SaveManager")->addComponent<SaveManager>();
    }
    ~LevelWorld() override {
        plat::Prefs::deleteAll();
        plat::Time::setTimeScale(1);
    }

    // A player of this scene: the controller on the root, its CharacterState on a child
    // (there before the controller, which looks it up when it is created).
    CharacterState& spawnPlayer() {
        plat::SceneObject* root = world.createObject("Player");
        auto* state = world.createObject("Stats", &root->transform())->addComponent<CharacterState>();
        state->characterStateSo_Temp = temp;
        root->addComponent<JoyStickDemoCharacterController>();
        frame();  // first frames: registered, working record made
        return *state;
    }

    void frame(float dt = kDt) { world.frame(dt); }
    void frames(int n) {
        for (; n > 0; --n) frame();
    }
    void seconds(float s) { frames(int(std::lround(s / kDt))); }
    // Frames until the named scene is active (at most a second's worth); false if it never is.
    bool until(const std::string& scene) {
        for (int n = 0; n < 60 && world.scenes().activeName() != scene; ++n) frame();
        return world.scenes().activeName() == scene;
    }
    std::string active() { return world.scenes().activeName(); }

    static int logLinesWith(const std::string& text) {
        const auto& lines = plat::Log::recent();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

}  // namespace test
