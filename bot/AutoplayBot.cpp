#include "bot/AutoplayBot.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Canvas.h"

using namespace plat;

static const bool registered = [] {
    Autoplayer::provide([](World& world) { return std::make_unique<AutoplayBot>(world); });
    return true;
}();

namespace {

// --- reading the game by its names ---------------------------------------------------------

// The game's classes the bot looks for, found in the registry once (they register before
// main runs).
struct GameTypes {
    const TypeInfo* uiManager = TypeRegistry::find("UIManager");
    const TypeInfo* gameManager = TypeRegistry::find("GameManager");
    const TypeInfo* hero = TypeRegistry::find("JoyStickDemoCharacterController");
    const TypeInfo* stats = TypeRegistry::find("CharacterState");
    const TypeInfo* guide = TypeRegistry::find("ArrowGuide");
    const TypeInfo* exit = TypeRegistry::find("Transpoint");
    const TypeInfo* lastExit = TypeRegistry::find("TranspointOne");
    const TypeInfo* camera = TypeRegistry::find("Camera");
    const TypeInfo* pad = TypeRegistry::find("jump");

    static const GameTypes& get() {
        static const GameTypes types;
        return types;
    }
};

Component* componentOf(const SceneObject& o, const TypeInfo* type) {
    return type ? o.componentOfType(*type) : nullptr;
}

Value fieldOf(const Component* c, std::string_view name) {
    if (!c) return {};
    const FieldInfo* f = c->typeInfo()->field(name);
    if (!f || !f->get) return {};
    return f->get(static_cast<Object*>(const_cast<Component*>(c)));
}

float floatOf(const Component* c, std::string_view name, float otherwise) {
    float f = otherwise;
    return fieldOf(c, name).toFloat(f) ? f : otherwise;
}

bool boolOf(const Component* c, std::string_view name) {
    bool b = false;
    return fieldOf(c, name).toBool(b) && b;
}

// The live object a reference field points at (a component's object, or the object itself).
SceneObject* objectOf(const Value& v) {
    Object* target = nullptr;
    if (v.is<RefValue>()) target = v.as<RefValue>().target;
    // References read as views of the Object they name; records are views too, never objects.
    if (v.is<ObjectView>()) {
        const ObjectView& view = v.as<ObjectView>();
        if (view.type && !view.type->isRecord()) target = static_cast<Object*>(view.ptr);
    }
    if (!target) return nullptr;
    if (auto* c = dynamic_cast<Component*>(target)) return &c->sceneObject();
    return dynamic_cast<SceneObject*>(target);
}

template <class F>
void eachObject(SceneObject& o, F&& visit) {
    if (!o.activeInWorld()) return;
    visit(o);
    for (Transform* c : o.transform().children()) eachObject(c->sceneObject(), visit);
}

template <class F>
void eachLiveObject(World& world, F&& visit) {
    for (SceneObject* r : world.roots()) eachObject(*r, visit);
}

// The first of each thing the bot steers by, found in one walk over the live objects.
struct Sighting {
    Component *ui = nullptr, *game = nullptr, *camera = nullptr, *guide = nullptr;
    Component *exit = nullptr, *lastExit = nullptr;
};

Sighting look(World& world) {
    const GameTypes& t = GameTypes::get();
    Sighting s;
    auto first = [](Component*& slot, const SceneObject& o, const TypeInfo* type) {
        if (!slot) slot = componentOf(o, type);
    };
    eachLiveObject(world, [&](SceneObject& o) {
        first(s.ui, o, t.uiManager);
        first(s.game, o, t.gameManager);
        first(s.camera, o, t.camera);
        first(s.guide, o, t.guide);
        first(s.exit, o, t.exit);
        first(s.lastExit, o, t.lastExit);
    });
    return s;
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

// --- fingers -----------------------------------------------------------------------------

glm::vec2 AutoplayBot::anchor() const {
    // Low in the middle of the screen, where a thumb rests on a phone held upright.
    const auto& in = world_.input();
    return {in.screenWidth() * 0.5f, in.screenHeight() * 0.25f};
}

void AutoplayBot::release() {
    if (held_) world_.input().queuePointerUp(finger_);
    held_ = false;
}

void AutoplayBot::tap(glm::vec2 screen) {
    release();
    finger_ = screen;
    world_.input().queuePointerDown(screen);
    held_ = true;
    mode_ = Mode::Tapping;
    modeFrames_ = 0;
}

bool AutoplayBot::pressButton(Component* c) {
    auto* button = dynamic_cast<Button*>(c);
    if (!button || !button->sceneObject().activeInWorld() || !button->isInteractable())
        return false;
    const UiRect* rect = button->component<UiRect>();
    if (!rect) return false;
    const Canvas* canvas = rect->canvas();
    if (!canvas) return false;
    // The centre of its rectangle, in screen pixels of the overlay canvas.
    const glm::vec3 mid = canvas->canvasToWorld(rect->canvasRect().center());
    tap({mid.x, mid.y});
    return true;
}

bool AutoplayBot::pressFirstMenuButton() {
    Component* first = nullptr;
    eachLiveObject(world_, [&](SceneObject& o) {
        if (first) return;
        if (auto* b = o.component<Button>(); b && b->isInteractable()) first = b;
    });
    return first && pressButton(first);
}

bool AutoplayBot::choosePad(glm::vec3 me, glm::vec3 goal) {
    const float direct = glm::length(flat(goal - me));
    float best = 1e9f;
    padFrom_ = nullptr;
    padTo_ = nullptr;
    eachLiveObject(world_, [&](SceneObject& o) {
        Component* pad = componentOf(o, GameTypes::get().pad);
        if (!pad) return;
        SceneObject* other = objectOf(fieldOf(pad, "target"));
        if (!other) return;
        const float after = glm::length(flat(goal - other->transform().position()));
        const float toPad = glm::length(flat(o.transform().position() - me));
        if (after + 2 < direct && toPad < best) {
            best = toPad;
            padFrom_ = &o;
            padTo_ = other;
        }
    });
    return padFrom_ && padTo_;
}

void AutoplayBot::steer(glm::vec3 from, glm::vec3 to, float cameraYawDegrees) {
    glm::vec3 d = flat(to - from);
    if (wanderFrames_ > 0) {
        --wanderFrames_;
        d = {std::sin(glm::radians(wanderAngle_)), 0, std::cos(glm::radians(wanderAngle_))};
    }
    if (glm::length(d) < 1e-4f) {
        release();
        return;
    }
    // The hero turns the stick by the camera's yaw; undo it so "up" on the screen goes where
    // the camera looks.
    const float yaw = glm::radians(-cameraYawDegrees);
    const glm::vec3 n = glm::normalize(d);
    const glm::vec2 stick{n.x * std::cos(yaw) + n.z * std::sin(yaw),
                          -n.x * std::sin(yaw) + n.z * std::cos(yaw)};
    if (!held_ || mode_ != Mode::Steering) {
        release();
        finger_ = anchor();
        world_.input().queuePointerDown(finger_);
        held_ = true;
        mode_ = Mode::Steering;
        modeFrames_ = 0;
        return;
    }
    world_.input().queuePointerMove(anchor() + stick * stickPixels);
}

// --- one look at the world ---------------------------------------------------------------

bool AutoplayBot::step() {
    ++counts_.frames;
    ++modeFrames_;
    if (cooldown_ > 0) --cooldown_;
    SceneLoading& scenes = world_.scenes();
    if (scenes.activeName() != scene_) {
        scene_ = scenes.activeName();
        ++counts_.scenes;
        release();
        mode_ = Mode::Idle;
        cooldown_ = 20;
    }
    if (scenes.isLoading()) {
        release();
        return true;
    }
    // A tap ends with its release.
    if (mode_ == Mode::Tapping && modeFrames_ >= 2) {
        release();
        mode_ = Mode::Idle;
        cooldown_ = 6;
        return true;
    }
    if (mode_ == Mode::Tapping || cooldown_ > 0) return true;

    // Level-up choice: play stopped, three cards on a panel; the first becomes pressable
    // once it has faded in.
    const Sighting seen = look(world_);
    Component* ui = seen.ui;
    if (ui && world_.clock().timeScale == 0) {
        if (SceneObject* card = objectOf(fieldOf(ui, "bt1")))
            if (pressButton(card->component<Button>())) ++counts_.cards;
        return true;
    }

    Component* hero = nullptr;
    if (seen.game)
        if (SceneObject* p = objectOf(fieldOf(seen.game, "Player")))
            hero = componentOf(*p, GameTypes::get().hero);
    if (!hero) {  // a menu: take its first button
        release();
        if (pressFirstMenuButton()) ++counts_.menuPresses;
        cooldown_ = 30;
        return true;
    }
    if (boolOf(hero, "isDie")) {
        release();
        if (ui)
            if (SceneObject* lose = objectOf(fieldOf(ui, "loseButton")))
                if (pressButton(lose->component<Button>())) {
                    ++counts_.replays;
                    cooldown_ = 60;
                }
        return true;
    }

    const glm::vec3 me = hero->sceneObject().transform().position();
    // The nearest living enemy under "Enemy", and the exit.
    SceneObject* nearest = nullptr;
    float best = 1e9f;
    if (SceneObject* enemies = world_.findByName("Enemy")) {
        eachObject(*enemies, [&](SceneObject& o) {
            Component* stats = componentOf(o, GameTypes::get().stats);
            if (!stats || floatOf(stats, "Hp", 1) <= 0) return;
            const float d = glm::length(flat(o.transform().position() - me));
            if (d < best) best = d, nearest = &o;
        });
    }
    const float cameraYaw = seen.camera ? seen.camera->sceneObject().transform().localAnglesDeg().y : 0.f;
    if (nearest && best <= attackDistance) {
        wanderFrames_ = 0;
        // As a player strikes: drag towards the enemy so the hero turns to it, then let go;
        // the release is the swing, and its dash goes where the stick last pointed. A swing
        // from a stick at rest neither turns nor dashes.
        if (mode_ == Mode::Steering && aimedFrames_ >= aimFrames) {
            release();
            mode_ = Mode::Idle;
            aimedFrames_ = 0;
            backedFrames_ = 0;
            cooldown_ = 30;  // let the attack play out before the next press
            ++counts_.attacks;
            return true;
        }
        const glm::vec3 enemy = nearest->transform().position();
        if (best < backOffDistance && backedFrames_ < backOffFrames) {
            // Too close: the swing's reach comes from its dash, which a body in the way stops
            // short. Step back first (not for ever: a wall may be behind).
            ++backedFrames_;
            aimedFrames_ = 0;
            const glm::vec3 away = best > 1e-3f ? me + (me - enemy) : me + glm::vec3(1, 0, 0);
            steer(me, away, cameraYaw);
            return true;
        }
        if (mode_ == Mode::Steering) ++aimedFrames_;
        steer(me, enemy, cameraYaw);
        return true;
    }
    aimedFrames_ = 0;
    glm::vec3 goal = me;
    SceneObject* guideTarget = nullptr;
    if (seen.guide && boolOf(seen.guide, "_isOpen")) guideTarget = objectOf(fieldOf(seen.guide, "Target"));
    if (guideTarget) {
        goal = guideTarget->transform().position();
    } else if (nearest) {
        goal = nearest->transform().position();
    } else if (seen.exit) {
        goal = seen.exit->sceneObject().transform().position();
    } else if (seen.lastExit) {
        goal = seen.lastExit->sceneObject().transform().position();
    }

    // Walls and gaps: with no progress for a while, take a jump pad whose pair lies nearer
    // the goal, else wander off at an angle and try again.
    if (glm::length(flat(me - lastProgressPos_)) > 0.5f) {
        lastProgressPos_ = me;
        noProgressFrames_ = 0;
    } else if (++noProgressFrames_ > stuckFrames && wanderFrames_ == 0 && padFrames_ == 0) {
        noProgressFrames_ = 0;
        if (choosePad(me, goal)) {
            padFrames_ = 600;
        } else {
            wanderFrames_ = 60;
            wanderAngle_ = std::fmod(wanderAngle_ + 137.5f, 360.f);
        }
    }
    if (padFrames_ > 0) {
        --padFrames_;
        if (SceneObject* pad = padFrom_.get(); pad && padTo_) {
            const glm::vec3 at = pad->transform().position();
            if (glm::length(flat(at - me)) > 0.6f) {
                goal = at;  // onto the pad first
            } else {
                goal = me + (padTo_->transform().position() - at);  // then push across
            }
            if (glm::length(flat(padTo_->transform().position() - me)) < 1.5f) padFrames_ = 0;
        } else {
            padFrames_ = 0;
        }
    }
    steer(me, goal, cameraYaw);
    return true;
}

std::string AutoplayBot::summary() const {
    const Counts& c = counts_;
    return std::to_string(c.frames) + " frames, " + std::to_string(c.scenes) + " scenes, " +
           std::to_string(c.attacks) + " attacks, " + std::to_string(c.cards) + " cards, " +
           std::to_string(c.replays) + " replays";
}
