// Agents held up by others on their way: a crowd bound for one place follows the pace of
// those ahead and waits behind those standing, so it packs round its goal instead of piling
// up inside itself; those standing sit out the crowd's step, yet a character moved by game
// code still pushes them aside, and a queue walks on as soon as its head does.
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "platform/nav/NavFixture.h"

namespace {

using test::NavWorld;

struct Queue : NavWorld {
    // The closest two of the agents come, centre to centre, units.
    static float closestPair(const std::vector<plat::NavAgent*>& agents) {
        float best = 1e9f;
        for (size_t i = 0; i < agents.size(); ++i) {
            for (size_t j = i + 1; j < agents.size(); ++j) {
                best = std::min(best, flatDistance(agents[i]->transform().position(), agents[j]->transform().position()));
            }
        }
        return best;
    }
};

// Hundreds packed over the floor, all chasing one character that stands in the middle
// (an agent of its own, moved by nobody) and stopping to strike near it: they end standing
// round it, none inside another or deep inside it, and it has not been shoved from its place.
TEST_F(Queue, ACrowdChasingOnePointPacksRoundItInsteadOfPilingUp) {
    floor("Floor", 0, 0, 30, 30);
    plat::NavAgent& hero = agent("Hero", {0, 0, 0});
    std::vector<plat::NavAgent*> chasers;
    for (float x = -14; x <= 14; x += 1.4f) {
        for (float z = -14; z <= 14; z += 1.4f) {
            if (std::hypot(x, z) < 3) continue;
            auto& a = agent("Chaser", {x, 0, z});
            a.stoppingDistance = 0.5f;
            a.acceleration = 12;
            a.avoidance = 0;
            chasers.push_back(&a);
        }
    }
    ASSERT_GT(chasers.size(), 400u);
    // As the melee enemies do: chase from afar; within 1.2 stand still to strike, for
    // 1.5 s (90 frames) at a time.
    std::vector<int> striking(chasers.size(), 0);
    run(12, [&] {
        for (size_t i = 0; i < chasers.size(); ++i) {
            plat::NavAgent& a = *chasers[i];
            if (striking[i] > 0) {
                --striking[i];
                continue;
            }
            if (flatDistance(a.transform().position(), hero.transform().position()) <= 1.2f) {
                a.speed = 0;
                striking[i] = 90;
                continue;
            }
            a.speed = 3.5f;
            a.setDestination(hero.transform().position());
        }
    });
    EXPECT_LT(flatDistance(hero.transform().position(), {0, 0, 0}), 0.3f) << "the crowd shoved the one it chases";
    // Two radii is touching; the crowd may leave them a little inside one another.
    EXPECT_GT(closestPair(chasers), 0.5f) << "some stand inside one another";
    int near = 0, moving = 0;
    for (auto* a : chasers) {
        const float d = flatDistance(a->transform().position(), hero.transform().position());
        EXPECT_GT(d, 0.6f) << "deep inside the one chased";
        near += d < 2;
        moving += glm::length(a->velocity()) > 0.1f;
    }
    // Within 2 units of him about twenty fit side by side, never hundreds.
    EXPECT_LE(near, 24);
    EXPECT_GE(near, 4);
    EXPECT_EQ(moving, 0) << "a packed crowd stands";
}

// A file of agents behind one that stands with a destination ahead waits; when the head
// walks on, so does the whole file, and every one of them arrives.
TEST_F(Queue, AFileWaitsBehindItsHeadAndWalksOnWithIt) {
    floor("Floor", 0, 0, 40, 10);
    const glm::vec3 goal{15, 0, 0};
    plat::NavAgent& head = agent("Head", {0, 0, 0});
    head.isStopped = true;
    std::vector<plat::NavAgent*> file{&head};
    for (int i = 1; i <= 6; ++i) {
        auto& f = agent("Follower" + std::to_string(i), {-1.5f * static_cast<float>(i) - 2, 0, 0});
        f.avoidance = 0;  // steers straight, as the melee enemies do: no way round the head
        file.push_back(&f);
    }
    run(4, [&] {
        for (auto* a : file) a->setDestination(goal);
    });
    for (size_t i = 1; i < file.size(); ++i) {
        const float x = file[i]->transform().position().x;
        EXPECT_LT(x, file[i - 1]->transform().position().x - 0.7f) << file[i]->sceneObject().name << " not behind the one ahead";
        EXPECT_LT(glm::length(file[i]->velocity()), 0.1f) << file[i]->sceneObject().name << " not waiting";
    }
    head.isStopped = false;
    run(10, [&] {
        for (auto* a : file) a->setDestination(goal);
    });
    for (auto* a : file) {
        EXPECT_LT(flatDistance(a->transform().position(), goal), 4) << a->sceneObject().name << " left behind";
    }
}

// A character moved by game code (the hero) walks through a ring of agents standing with a
// destination: they give way to it as before instead of walling it in.
TEST_F(Queue, ACharacterMovedByGameCodePushesThroughThoseStanding) {
    floor("Floor", 0, 0, 30, 30);
    std::vector<plat::NavAgent*> ring;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 12;
        auto& n = agent("Standing" + std::to_string(i), {3 * std::cos(a), 0, 3 * std::sin(a)});
        n.speed = 0;  // as a striking enemy holds still
        n.avoidance = 0;
        ring.push_back(&n);
    }
    plat::NavAgent& hero = agent("Hero", {0, 0, 0});
    run(1, [&] {
        for (auto* n : ring) n->setDestination({0, 0, 0});
    });
    // Walks east at 4 units/s through the ring's east side, as the joystick moves him.
    run(3, [&] {
        for (auto* n : ring) n->setDestination({0, 0, 0});
        hero.transform().setPosition(hero.transform().position() + glm::vec3(4.f / 60, 0, 0));
    });
    EXPECT_GT(hero.transform().position().x, 6) << "walled in by agents standing";
}

// Two agents bound for each other's places meet head on: neither waits for the other, and
// both arrive.
TEST_F(Queue, AgentsBoundForDifferentPlacesDoNotWaitForEachOther) {
    floor("Floor", 0, 0, 30, 6);
    plat::NavAgent& a = agent("A", {-8, 0, 0});
    plat::NavAgent& b = agent("B", {8, 0, 0.1f});
    a.avoidance = b.avoidance = 0;
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    ASSERT_TRUE(b.setDestination({-8, 0, 0}));
    EXPECT_TRUE(runUntil([&] {
        return flatDistance(a.transform().position(), {8, 0, 0}) < 0.5f &&
               flatDistance(b.transform().position(), {-8, 0, 0}) < 0.5f;
    }, 12));
}

}  // namespace
