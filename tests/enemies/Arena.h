#pragma once
#include <cmath>
#include <memory>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "player/JoyStickDemoCharacterController.h"

namespace test {

// A world with the game manager and a registered player standing at the origin, for the
// enemies', projectiles' and hazards' tests. Frames are 1/60 s unless a test says otherwise.
struct Arena {
    static constexpr float kDt = 1.f / 60;

    plat::World world;
    JoyStickDemoCharacterController* player = nullptr;
    CharacterState* playerStats = nullptr;

    Arena() {
        world.createObject("GameManager")->addComponent<GameManager>();
        plat::SceneObject* p = world.createObject("Player");
        p->layer = plat::Layers::fromName("Player");
        playerStats = world.createObject("Stats", &p->transform())->addComponent<CharacterState>();
        auto rec = std::make_shared<CharacterState_SO>();
        rec->name = "Player";
        rec->maxHp = rec->hp = 100;
        rec->attack = 1;
        playerStats->characterStateSo_Temp = rec;
        player = p->addComponent<JoyStickDemoCharacterController>();
        world.frame(kDt);  // the player registers; the stats make their working record
    }
    plat::SceneObject& playerObject() const { return player->sceneObject(); }

    void frame(float dt = kDt) { world.frame(dt); }
    // Whole frames of kDt covering `s` seconds.
    void seconds(float s) {
        for (int n = int(std::lround(s / kDt)); n > 0; --n) world.frame(kDt);
    }
};

}  // namespace test
