#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoading.h"
#include "player/JoyStickDemoCharacterController.h"

namespace test {

// A world with the game manager and a registered player standing at the origin, for the
// enemies', projectiles' and hazards' tests, and an "Enemy" parent to spawn the real enemy
// templates under. Frames are 1/60 s unless a test says otherwise.
struct Arena {
    static constexpr float kDt = 1.f / 60;

    plat::World world;
    JoyStickDemoCharacterController* player = nullptr;
    CharacterState* playerStats = nullptr;
    plat::SceneObject* enemies = nullptr;

    Arena() {
        world.createObject("GameManager")->addComponent<GameManager>();
        enemies = world.createObject("Enemy");
        plat::SceneObject* p = world.createObject("Player");
        p->layer = plat::Layers::fromName("Player");
        plat::SceneObject* stats = world.createObject("Stats", &p->transform());
        playerStats = stats->addComponent<CharacterState>();
        auto rec = std::make_shared<CharacterState_SO>();
        rec->name = "Player";
        rec->maxHp = rec->hp = 100;
        rec->maxExp = 1e6f;  // no level-ups in the way
        rec->attack = 1;
        playerStats->characterStateSo_Temp = rec;
        player = p->addComponent<JoyStickDemoCharacterController>();
        world.frame(kDt);  // the player registers; the stats make their working record
    }
    plat::SceneObject& playerObject() const { return player->sceneObject(); }

    // A copy of a template under "Enemy" at `position`; its first frame comes with the next.
    plat::SceneObject* spawn(const std::string& path, glm::vec3 position) {
        std::string error;
        const plat::SceneObject* t = world.scenes().loadTemplate(path, &error);
        if (!t) return nullptr;
        plat::SceneObject* o = world.instantiate(*t, &enemies->transform());
        o->transform().setPosition(position);
        return o;
    }

    void frame(float dt = kDt) { world.frame(dt); }
    // Whole frames of kDt covering `s` seconds.
    void seconds(float s) {
        for (int n = int(std::lround(s / kDt)); n > 0; --n) world.frame(kDt);
    }
};

}  // namespace test
