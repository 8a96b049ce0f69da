// The lists the engine keeps of enabled shapes, canvases and animators: each member knows
// its place so that joining and leaving cost no search. Whatever the mix of leaving and
// coming back, the lists must hold exactly the enabled members, in the order they (last)
// joined, and must survive being closed up many times over.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Shape.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace {

using plat::SceneObject;

struct Member {
    SceneObject* object;
    plat::Behaviour* component;
};

enum class Kind { Shape, Canvas, Animator };

struct ListCase {
    const char* name;
    Kind kind;
    bool byObject;  // members leave by their object going inactive, else by the component
};

std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.name; }

class RegistrationLists : public testing::TestWithParam<ListCase> {
protected:
    plat::World world;

    plat::Behaviour* addMember(SceneObject& o) {
        switch (GetParam().kind) {
            case Kind::Shape: return o.addComponent<plat::Shape>();
            case Kind::Canvas: {
                auto* c = o.addComponent<plat::Canvas>();
                c->renderMode = plat::RenderMode::WorldSpace;
                return c;
            }
            case Kind::Animator: return o.addComponent<plat::Animator>();
        }
        return nullptr;
    }

    // The list as the engine keeps it, as object names in order (the animators' order is
    // the system's own business: only their number shows).
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        switch (GetParam().kind) {
            case Kind::Shape:
                world.system<plat::RenderScene>().forEachShape(
                    [&](const plat::Shape& s) { out.push_back(s.sceneObject().name); });
                break;
            case Kind::Canvas:
                for (plat::Canvas* c : world.system<plat::UiSystem>().canvasesInDrawOrder())
                    out.push_back(c->sceneObject().name);
                break;
            case Kind::Animator:
                out.assign(world.system<plat::AnimatorSystem>().count(), "?");
                break;
        }
        return out;
    }

    std::vector<Member> makeMembers(int n) {
        std::vector<Member> members;
        for (int i = 0; i < n; ++i) {
            SceneObject* o = world.createObject("M" + std::to_string(i));
            members.push_back({o, addMember(*o)});
        }
        return members;
    }
    void check(const std::vector<std::string>& expected, int step) {
        std::vector<std::string> want = expected;
        if (GetParam().kind == Kind::Animator) want.assign(expected.size(), "?");
        ASSERT_EQ(listed(), want) << "step " << step;
    }
    // Members leave and come back at random, `steps` times; the list is checked each time.
    void toggleRandomly(std::vector<Member>& members, std::vector<std::string>& expected, int steps) {
        std::mt19937 rng(16);
        for (int step = 0; step < steps; ++step) {
            Member& m = members[rng() % members.size()];
            const bool in = GetParam().byObject ? m.object->activeLocally() : m.component->enabled();
            if (GetParam().byObject) m.object->setActive(!in);
            else m.component->setEnabled(!in);
            if (in) std::erase(expected, m.object->name);
            else expected.push_back(m.object->name);
            check(expected, step);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
};

TEST_P(RegistrationLists, HoldTheEnabledMembersInJoiningOrderThroughLeavingAndComingBack) {
    std::vector<Member> members = makeMembers(60);
    std::vector<std::string> expected;
    for (const Member& m : members) expected.push_back(m.object->name);
    check(expected, -1);
    toggleRandomly(members, expected, 400);
    // Members destroyed while listed leave too, and the rest keep their order.
    for (size_t i = 0; i < members.size(); i += 3) {
        std::erase(expected, members[i].object->name);
        world.destroyImmediate(members[i].object);
    }
    check(expected, 400);
}

// A scene unload closes the lists up once, at its end: the survivors stay listed in their
// order, and leaving and coming back afterwards works from their new places.
TEST_P(RegistrationLists, AnUnloadLeavesTheSurvivorsListedInOrderAndInTheirPlaces) {
    std::vector<Member> members = makeMembers(80);
    std::vector<Member> kept;
    std::vector<std::string> expected;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i % 5 != 2) continue;
        world.surviveLoads(members[i].object);
        kept.push_back(members[i]);
        expected.push_back(members[i].object->name);
    }
    world.unloadScene();
    check(expected, -1);
    toggleRandomly(kept, expected, 200);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegistrationLists,
                         testing::Values(ListCase{"ShapesByComponent", Kind::Shape, false},
                                         ListCase{"ShapesByObject", Kind::Shape, true},
                                         ListCase{"CanvasesByComponent", Kind::Canvas, false},
                                         ListCase{"CanvasesByObject", Kind::Canvas, true},
                                         ListCase{"AnimatorsByComponent", Kind::Animator, false}),
                         [](const testing::TestParamInfo<ListCase>& i) { return i.param.name; });

}  // namespace
