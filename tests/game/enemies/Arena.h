#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/core/Layers.h"
#include "platform/world/World.h"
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
    plat::Animator* playerAnim = nullptr;  // no transitions: triggers stay set until read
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
        auto* body = p->addComponent<plat::CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 2;
        body->center = {0, 1, 0};
        plat::SceneObject* model = world.createObject("Model", &p->transform());
        playerAnim = model->addComponent<plat::Animator>();
        std::string error;
        playerAnim->setController(plat::AnimatorController::parse(R"({
            "parameters": [{"name": "speed", "type": "float"}, {"name": "hit", "type": "trigger"},
                           {"name": "die", "type": "trigger"}, {"name": "jump", "type": "trigger"}],
            "defaultState": "Idle",
            "states": [{"name": "Idle", "loop": true}, {"name": "PlayerAttack", "length": 30},
                       {"name": "Hit", "length": 30}]})", "animators/TestHero.json", error));
        player = p->addComponent<JoyStickDemoCharacterController>();
        world.frame(kDt);  // the player registers; the stats make their working record
    }
    // The player's attack state plays from the next frame on (and IsAttacking with it).
    void playerAttacks() {
        playerAnim->play("PlayerAttack");
        world.frame(kDt);
        world.frame(kDt);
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
