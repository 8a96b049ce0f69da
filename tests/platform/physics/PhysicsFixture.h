/*
 * Gives the physics tests a fresh world per test, short helpers that build objects, colliders and
 * bodies in it, and a record of trigger hooks. A test places its objects, advances time with
 * step() and then reads transforms, ray hits or the journal. The journal and the recent log lines
 * are static and outlive a world, so the fixture's constructor empties both before a test begins.
 * The helpers return the raw component pointers so that a test can go on to change their settings.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world/Api.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Log.h"

namespace test {

// Writes every trigger hook it receives as "label.enter Other" into one shared journal.
class TriggerLog : public plat::Behaviour {
public:
    // One list serves all the logs, so the order of hooks across different objects can be compared
    // as well.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label = "log";
    void onContactBegin(plat::Collider& other) override { note("enter", other); }
    void onContactStay(plat::Collider& other) override { note("stay", other); }
    void onContactEnd(plat::Collider& other) override { note("exit", other); }

private:
    void note(const char* hook, plat::Collider& other) {
        journal().push_back(label + "." + hook + " " + other.sceneObject().name);
    }
};

// A world with helpers to place colliders and bodies; each step() is one frame of exactly
// one physics step (0.02 s).
class PhysicsWorld : public testing::Test {
public:
    plat::World world;

    // Without this, entries from an earlier test in the same process would show up in journal()
    // and logged().
    PhysicsWorld() {
        TriggerLog::journal().clear();
        plat::Log::clearRecent();
    }

    std::vector<std::string>& journal() { return TriggerLog::journal(); }
    std::vector<std::string> take() {
        std::vector<std::string> j;
        // The swap hands over the entries and leaves the shared list empty, so the next take()
        // returns only what was written since this one.
        j.swap(TriggerLog::journal());
        return j;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(0.02f);
    }

    // The position is set after the parent is attached and is in world space, for children too: a
    // child asked for at (10, 0, -1) under a parent at (10, 0, 0) ends up 1 unit from it, not 10.
    plat::SceneObject* object(const std::string& name, glm::vec3 position = {0, 0, 0},
                              plat::SceneObject* parent = nullptr, const char* layer = "Default") {
        plat::SceneObject* o = world.createObject(name, parent ? &parent->transform() : nullptr);
        o->transform().setPosition(position);
        o->layer = plat::Layers::fromName(layer);
        return o;
    }

    plat::BoxCollider* box(plat::SceneObject* o, glm::vec3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = o->addComponent<plat::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    plat::SphereCollider* sphere(plat::SceneObject* o, float radius = 0.5f, bool trigger = false) {
        auto* c = o->addComponent<plat::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // The height runs from end to end with both caps included, so the defaults give a capsule
    // reaching 1 unit either way from its centre.
    plat::CapsuleCollider* capsule(plat::SceneObject* o, float radius = 0.5f, float height = 2,
                                   bool trigger = false) {
        auto* c = o->addComponent<plat::CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->isTrigger = trigger;
        return c;
    }
    plat::RigidBody* body(plat::SceneObject* o, bool kinematic = false, bool gravity = true) {
        // Settings first: the body is live as soon as it is added.
        auto* b = o->addComponent<plat::RigidBody>();
        b->kinematic = kinematic;
        b->gravity = gravity;
        return b;
    }
    // Add this to the object that carries the collider, or to the one whose hooks are wanted; the
    // label tells several logs apart in the journal.
    TriggerLog* log(plat::SceneObject* o, const std::string& label) {
        auto* l = o->addComponent<TriggerLog>();
        l->label = label;
        return l;
    }

    // A 40 × 1 × 40 static box whose top face is at y = 0.
    plat::SceneObject* ground() {
        plat::SceneObject* g = object("Ground", {0, -0.5f, 0}, nullptr, "Ground");
        box(g, {40, 1, 40});
        return g;
    }

    // Matches any part of a line, so a test can leave out whatever the logger puts around its
    // message.
    bool logged(const std::string& part) const {
        for (const auto& line : plat::Log::recent()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace test
