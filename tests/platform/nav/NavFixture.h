/*
 * Gives each navigation test a fresh world and short helpers to fill and step it. Surfaces, links
 * and agents are created as named scene objects, and the helpers return references to their
 * components, so a test can adjust them before the first frame or bake. Time passes only through
 * frame(), which run and runUntil repeat.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/services/Log.h"

namespace test {

// A world with navigation surfaces and agents built in code; frames of 1/60 s.
struct NavWorld : testing::Test {
    plat::World world;
    // Must stay below world, since members are initialised in the order they are declared.
    plat::NavSystem& nav = world.system<plat::NavSystem>();

    // The recent log lines are shared by the whole process, so lines from an earlier test could
    // otherwise satisfy logged().
    NavWorld() { plat::Log::clearRecent(); }

    // A walkable box whose top is at topY, centred on (x, z) with the given extent.
    plat::NavSurface& floor(const std::string& name, float x, float z, float sizeX, float sizeZ, int area = 0,
                            float topY = 0) {
        auto* o = world.createObject(name);
        o->transform().setPosition({x, topY - 0.5f, z});
        auto* s = o->addComponent<plat::NavSurface>();
        s->size = {sizeX, 1, sizeZ};
        s->area = area;
        return *s;
    }
    // A block that only obstructs: 3 units tall, standing on y = 0.
    plat::NavSurface& wall(const std::string& name, float x, float z, float sizeX, float sizeZ) {
        // The height and position that floor() sets are replaced below: 3 tall and centred at 1.5
        // gives y 0 … 3.
        auto& s = floor(name, x, z, sizeX, sizeZ, 0, 3);
        s.size.y = 3;
        s.transform().setPosition({x, 1.5f, z});
        s.walkable = false;
        return s;
    }
    plat::OffMeshLink& link(const std::string& name, glm::vec3 from, glm::vec3 to, bool bidirectional = true,
                            int area = 0) {
        auto* o = world.createObject(name);
        auto* a = world.createObject(name + "Start", &o->transform());
        auto* b = world.createObject(name + "End", &o->transform());
        a->transform().setPosition(from);
        b->transform().setPosition(to);
        auto* l = o->addComponent<plat::OffMeshLink>();
        l->start = &a->transform();
        l->end = &b->transform();
        l->bidirectional = bidirectional;
        l->area = area;
        return *l;
    }
    plat::NavAgent& agent(const std::string& name, glm::vec3 at) {
        auto* o = world.createObject(name);
        // Placed before the component is added, so the agent starts out where it is meant to
        // stand.
        o->transform().setPosition(at);
        return *o->addComponent<plat::NavAgent>();
    }

    void frame() { world.frame(1.f / 60); }
    // Runs frames until done() or the time runs out; true when done() became true.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        // The frame count is cut to a whole number: 0.01 s gives 0 frames, and done() is then not
        // asked at all.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    void run(float seconds, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            // Called before the frame, so the outcome of the last frame is left for the test to
            // check after run() returns.
            if (eachFrame) eachFrame();
            frame();
        }
    }
    static float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    static bool logged(const std::string& part) {
        for (const auto& line : plat::Log::recent()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace test
