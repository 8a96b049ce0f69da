#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "animation/PlayerAnimMsg.h"
#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "input/JoyStickPanel.h"
#include "platform/anim/Animator.h"
#include "platform/world/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "player/JoyStickDemoCharacterController.h"

namespace test {

// A world with the game manager and a hero built in code the way the player template is
// laid out: root (controller, agent, body) > model (animator on animators/Hero.json, the
// attack-event receiver) > arm > weapon, plus the attack range, the charge indicator, the
// stats and the skill objects. The hero is a copy of a template tree, so its references are
// remapped by instantiate exactly as a scene's are.
struct HeroWorld {
    static constexpr float kDt = 1.f / 60;

    plat::World world;
    std::shared_ptr<CharacterState_SO> record = std::make_shared<CharacterState_SO>();
    JoyStickDemoCharacterController* hero = nullptr;
    CharacterState* stats = nullptr;
    PlayerAnimMsg* msg = nullptr;
    plat::Animator* animator = nullptr;

    HeroWorld() {
        record->name = "Player";
        record->maxHp = 100;
        record->hp = 100;
        record->maxExp = 10;
        record->level = 1;
        record->attack = 1;
        record->speed = 1.5f;
        record->fireBallDam = record->poiBallDam = record->thunderBallDam = 1;
        record->bloodthirstyValue = 0.2f;
        record->sprintDis = 1;
        record->damBodyTime = -1;
        record->coolingTime = -1;
        world.createObject("GameManager")->addComponent<GameManager>();
    }

    plat::SceneObject* part(const char* name, plat::SceneObject* parent, bool active = true) {
        plat::SceneObject* o = world.createTemplateObject(name, &parent->transform());
        o->setActive(active);
        return o;
    }

    // Builds and creates the hero from `record` (tests may change it first).
    JoyStickDemoCharacterController& spawn() {
        plat::SceneObject* root = world.createTemplateObject("Player");
        root->addComponent<plat::NavAgent>();
        auto* body = root->addComponent<plat::RigidBody>();
        body->gravity = false;
        body->drag = 6;  // the attack push dies out in well under a second
        auto* c = root->addComponent<JoyStickDemoCharacterController>();

        plat::SceneObject* model = part("Model", root);
        part("Body", model)->transform().setLocalPosition({0, 1, 0});
        plat::SceneObject* arm = part("Arm", model);
        plat::SceneObject* wp = part("wp", arm);
        wp->transform().setLocalScale(glm::vec3(1));
        auto* cc = wp->addComponent<plat::CapsuleCollider>();
        cc->isTrigger = true;
        cc->setEnabled(false);
        plat::SceneObject* jianqiTrans = part("JianQiTrans", model);
        jianqiTrans->transform().setLocalPosition({0, 1, 1});
        auto* anim = model->addComponent<plat::Animator>();
        anim->controller = "animators/Hero.json";
        auto* m = model->addComponent<PlayerAnimMsg>();
        m->ps1 = part("Trail1", wp)->addComponent<plat::ParticleEffect>();
        m->ps2 = part("Trail2", wp)->addComponent<plat::ParticleEffect>();
        m->Player = c;
        m->weaponCc = cc;

        plat::SceneObject* range = part("attackRange", root);
        range->transform().setLocalScale({2, 1, 2});
        plat::SceneObject* st = part("State", root);
        st->addComponent<CharacterState>()->characterStateSo_Temp = record;

        c->model = &model->transform();
        c->wp = &wp->transform();
        c->attackRange = &range->transform();
        c->jianqiTrans = &jianqiTrans->transform();
        c->c120 = part("c120", root, false);
        c->fireDam = part("fireDam", root, false);
        c->levelUp = part("levelUp", root, false);
        c->skillEffect = part("skillEffect", root, false);
        c->hitEffect = part("hitEffect", root, false);
        c->hitEffect->addComponent<plat::ParticleEffect>()->looping = false;
        c->skillEffect->addComponent<plat::ParticleEffect>()->looping = false;
        c->fireBall = part("fireBall", root, false);
        c->poiBall = part("poiBall", root, false);
        c->thunderBall = part("thunderBall", root, false);
        c->shield = part("shield", root, false);
        c->speedUp = part("speedUp", root, false);
        c->hpUp = part("hpUp", root, false);
        c->hZ = part("hZ", root, false);
        plat::SceneObject* emoji = part("EmojiAnchor", root);
        emoji->transform().setLocalPosition({0, 2.5f, 0});
        c->emojiTrans = &emoji->transform();
        c->poiEmoji = world.createTemplateObject("PoisonEmoji");

        plat::SceneObject* live = world.instantiate(*root);
        hero = live->component<JoyStickDemoCharacterController>();
        stats = hero->state.get();
        msg = live->findChild("Model")->component<PlayerAnimMsg>();
        animator = hero->_animator.get();
        // The tests drive OnJoyStickInput themselves; the real joystick is driven through
        // pointer input in its own test.
        for (JoyStickPanel* p : world.findAll<JoyStickPanel>()) p->setEnabled(false);
        frames(1);  // first frames: registration and the working record
        return *hero;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }
    plat::SceneObject& child(const char* name) const { return *hero->sceneObject().findChild(name); }
};

}  // namespace test
