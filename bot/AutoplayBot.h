#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/app/Autoplayer.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace plat {
class World;
class Component;
}  // namespace plat

// A developer tool that plays with pointer input only, as a player's finger would: it holds
// the joystick towards where the hero should go (the guide arrow's target, else the nearest
// living enemy, else the exit), drags towards a close enemy and lets go to strike it,
// takes the first card of a level-up choice, presses the lose panel's replay button, and
// the first button of a menu. It reads the game through reflection by the game's own names,
// so it needs no game header. Call step() after every frame; it queues the next frame's input.
// Registered with the app as its autoplayer.
class AutoplayBot : public plat::Autoplayer {
public:
    // Tuning, in world units and frames of the fixed step.
    float attackDistance = 2.6f;  // an enemy this close is attacked rather than chased
    int aimFrames = 12;           // a close enemy: drag towards it this long, then let go
    int stuckFrames = 150;        // no progress for this long while steering: wander a while
    float stickPixels = 120;      // how far the finger moves from where it went down
    float backOffDistance = 1.6f;  // closer than this, step back before striking
    int backOffFrames = 30;        // at most this long per strike

    explicit AutoplayBot(plat::World& world) : world_(world) {}

    // Looks at the world after a frame and queues the input of the next one. Always true
    // (the signature of a headless-loop tool).
    bool step() override;
    int64_t frames() const override { return counts_.frames; }
    std::string summary() const override;

    struct Counts {
        int64_t frames = 0, attacks = 0, cards = 0, replays = 0, menuPresses = 0, scenes = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    enum class Mode { Idle, Steering, Tapping };

    void steer(glm::vec3 from, glm::vec3 to, float cameraYawDegrees);
    void tap(glm::vec2 screen);
    void release();
    bool pressButton(plat::Component* button);  // a tap on its centre when it can be pressed
    bool pressFirstMenuButton();
    bool choosePad(glm::vec3 me, glm::vec3 goal);  // a jump pad towards the goal, if any
    glm::vec2 anchor() const;

    plat::World& world_;
    Counts counts_;
    Mode mode_ = Mode::Idle;
    int modeFrames_ = 0;
    bool held_ = false;
    glm::vec2 finger_{0};
    glm::vec3 lastProgressPos_{0};
    int noProgressFrames_ = 0;
    int wanderFrames_ = 0;
    float wanderAngle_ = 0;
    int padFrames_ = 0;  // frames left for crossing by jump pad
    plat::Ref<plat::SceneObject> padFrom_, padTo_;
    int cooldown_ = 0;
    int aimedFrames_ = 0;
    int backedFrames_ = 0;  // frames spent stepping back before the coming strike  // frames spent dragging towards the enemy about to be struck
    std::string scene_;
};
